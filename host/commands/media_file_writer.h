// Every file the host stores in a media folder is written here. It is written
// under a temporary name in its folder (one the page never links: see
// isPartialMediaName) and takes its timestamped name only once it is complete
// and on the disk. So a process killed in the middle of a write, a copy, a
// download or a package import leaves at most a temporary file, which the
// next start removes (sweepPartialMediaFiles), never a partial file under a
// name a record could hold.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "file_ops.h"
#include "media_dirs.h"
#include "outcome.h"
#include "platform.h"

namespace kp {

// True for the temporary names of files being written: ".kp-", random hex
// digits, "_.part". timestampedName never makes such a name (it always puts
// the digits of the time right before the extension), so a stored file is
// never taken for one.
bool isPartialMediaName(std::string_view fileName);

// A media file being written: created empty under a temporary name in `dir`,
// removed again unless it is committed.
class NewMediaFile {
 public:
  // The stored name will be timestampedName(name, …); a name the system
  // cannot hold (a NUL byte) is refused before anything is created.
  static Outcome<NewMediaFile> create(Platform& platform, const std::filesystem::path& dir,
                                      std::string_view name);

  NewMediaFile(NewMediaFile&& other) noexcept;
  NewMediaFile& operator=(NewMediaFile&&) = delete;
  NewMediaFile(const NewMediaFile&) = delete;
  NewMediaFile& operator=(const NewMediaFile&) = delete;
  ~NewMediaFile();

  // The descriptor to write the content to.
  int fd() const { return file_.get(); }

  // Writes all of `bytes` at the current end.
  Status write(std::string_view bytes) { return writeAll(file_.get(), bytes); }

  // Puts the content on the disk, closes the file and names it
  // timestampedName(name, now) in its folder, taking the next timestamp when a
  // name is taken (a file of another command is never replaced). With
  // `syncFolder`, the new name is on the disk too before this returns; a caller
  // that commits many files in one folder may sync the folder once instead.
  // On failure the temporary file is removed.
  Outcome<std::filesystem::path> commit(bool syncFolder = true);

 private:
  friend class NewMediaFiles;
  // Gives the closed, synced file its stored name; on failure it is removed.
  Outcome<std::filesystem::path> name(bool syncFolder);

  NewMediaFile(Platform& platform, std::filesystem::path dir, std::string name,
               std::filesystem::path temp, FileHandle file);
  void discard();

  Platform* platform_;
  std::filesystem::path dir_;
  std::string name_;
  std::filesystem::path temp_;  // empty once committed or removed
  FileHandle file_;
};

// Media files written one after another and named together, for a package
// import of many files. Their content reaches the disk with one sync of the
// file system instead of one per file (a thousand syncs cost seconds, one
// costs what the data takes), and only then does each take its stored name.
// Files not committed are removed when the batch goes.
class NewMediaFiles {
 public:
  // Takes a file whose content is written completely; it is closed now.
  Status add(NewMediaFile file);

  // Puts the content of every file on the disk, then names each as
  // NewMediaFile::commit does, and syncs their folders once each. Answers
  // the stored paths in the order the files were added. On failure nothing
  // of the batch is left: names already given are removed again.
  Outcome<std::vector<std::filesystem::path>> commitAll();

 private:
  std::vector<NewMediaFile> files_;
};

// Writes `bytes` to a new media file in `dir` named after `name`. A failed
// write leaves nothing. Errors carry the system's cause only.
Outcome<std::filesystem::path> storeNewFile(Platform& platform, const std::filesystem::path& dir,
                                            std::string_view name, std::string_view bytes);

// Copies the regular file `source` (without holding it in memory) to a new
// media file in `dir` named after `name`. A failed copy leaves nothing.
Outcome<std::filesystem::path> copyToNewFile(Platform& platform, const std::filesystem::path& dir,
                                             std::string_view name,
                                             const std::filesystem::path& source);

// What a sweep of the media folders did.
struct MediaSweep {
  std::size_t removed = 0;
  std::vector<std::string> failures;  // "<path>: <cause>" for each file left in place
};

// Removes the temporary files a killed process left in the three media
// folders. Only names isPartialMediaName accepts are touched; a folder that
// does not exist yet is skipped. Run at start-up, before any command can
// begin a new write.
MediaSweep sweepPartialMediaFiles(Platform& platform);

}  // namespace kp

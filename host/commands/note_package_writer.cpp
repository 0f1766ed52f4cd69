#include "note_package_writer.h"

#include <optional>
#include <set>
#include <string>

#include "file_ops.h"
#include "media_dirs.h"
#include "note_package_manifest.h"
#include "path_text.h"
#include "zip_writer.h"

namespace kp {
namespace {

// The largest media file taken, a little below 4 GiB so that Deflate's growth
// on data it cannot shrink (stored blocks of 64 KiB, 5 bytes each) still fits
// the 32-bit size fields: entries of a package never use ZIP64. The ZIP writer
// refuses a larger entry at its end anyway. The package as a whole may pass
// 4 GiB (several large videos): the ZIP writer then adds ZIP64 offsets and end
// records.
constexpr std::uint64_t kMaxEntryBytes = 4293656963u;
constexpr std::size_t kReadChunk = 256 * 1024;

// A media file checked before anything is written, read again while its entry
// is written.
struct MediaEntry {
  std::string name;         // entry name in the archive
  std::string writePrefix;  // error prefix while the entry is written
  std::string readPrefix;   // error prefix when the file cannot be read
  std::filesystem::path path;
  FileIdentity checked;
};

// Makes sure the chosen file can be created or replaced before any work, and
// reports whether this call created it (then a failure removes it again).
Outcome<bool> claimOutput(const std::filesystem::path& output) {
  auto created = createNewFile(output);
  if (!created) return Failure{created.error()};
  if (*created) return true;
  // An existing file: it is replaced when the archive is complete, not before.
  auto existing = openExistingForWriting(output);
  if (!existing) return Failure{existing.error()};
  return false;
}

class PackageWriter {
 public:
  PackageWriter(Platform& platform, std::filesystem::path output)
      : platform_(platform), output_(std::move(output)) {}

  ~PackageWriter() {
    // The archive itself is written beside the output and renamed over it only
    // when complete; an empty output file this writer created goes again.
    if (!finished_ && createdOutput_) (void)removeFile(output_);
  }

  Status run(std::string_view content, const std::vector<MediaExportItem>& media) {
    auto claimed = claimOutput(output_);
    if (!claimed) return fail("Failed to create zip: ", claimed.error());
    createdOutput_ = *claimed;

    // Every media file is checked before anything is written.
    std::vector<MediaEntry> files;
    std::set<std::string> names;
    for (const MediaExportItem& item : media) {
      if (!item.sourcePath) continue;  // listed in the manifest only
      auto checked = checkMedia(item, names);
      if (!checked) return Failure{checked.error()};
      files.push_back(std::move(*checked));
    }

    const std::string manifest = manifestText(media);
    std::optional<Failure> stepFailure;  // a failure of ours, prefixed with its step
    auto written = replaceFile(output_, [&](int fd) -> Status {
      auto filled = fill(fd, content, manifest, files);
      if (!filled) stepFailure = Failure{filled.error()};
      return filled;
    });
    if (!written) {
      if (stepFailure) return *stepFailure;
      // The temporary file could not be created, closed or renamed.
      return fail("Failed to finalize zip: ", written.error());
    }
    finished_ = true;
    return success();
  }

 private:
  Outcome<MediaEntry> checkMedia(const MediaExportItem& item, std::set<std::string>& names) {
    const std::string readPrefix = "Failed to read media '" + item.id + "': ";
    const std::filesystem::path path = pathFromText(*item.sourcePath);
    // Only staged media may leave the machine inside a package.
    if (!isInsideMediaDirs(platform_, path))
      return fail(readPrefix, "the file is not inside the media directories");
    auto file = openRegularFile(path);
    if (!file) return fail(readPrefix, file.error());
    auto identity = fileIdentity(*file);
    if (!identity) return fail(readPrefix, identity.error());
    MediaEntry entry{"media/" + item.id, "Failed to write media '" + item.id + "': ", readPrefix,
                     path, *identity};
    if (!names.insert(entry.name).second)
      return fail("Failed to create media entry: ", "File already exists");
    if (identity->size > kMaxEntryBytes)
      return fail(entry.writePrefix, "the file is too large for a package entry (4 GiB or more)");
    return entry;
  }

  static Status addText(ZipWriter& zip, std::string_view name, std::string_view text,
                        std::string_view createPrefix, std::string_view writePrefix) {
    if (auto begun = zip.beginEntry(name, ZipMethod::Deflate); !begun)
      return fail(createPrefix, begun.error());
    Status done = zip.write(text);
    if (done) done = zip.endEntry();
    if (!done) return fail(writePrefix, done.error());
    return success();
  }

  static Status addMedia(ZipWriter& zip, const MediaEntry& media, std::vector<char>& buffer) {
    auto file = openRegularFile(media.path);
    if (!file) return fail(media.readPrefix, file.error());
    auto identity = fileIdentity(*file);
    if (!identity) return fail(media.readPrefix, identity.error());
    // The file checked before archiving must be the one read now.
    if (!identity->sameFile(media.checked))
      return fail(media.readPrefix, "the file was replaced while the package was written");
    if (auto begun = zip.beginEntry(media.name, ZipMethod::Deflate); !begun)
      return fail("Failed to create media entry: ", begun.error());
    // The size was fixed when the file was checked: a file that grew or shrank
    // since would be archived cut short or padded, so it counts as a failed read.
    std::uint64_t left = media.checked.size;
    for (;;) {
      const std::size_t want =
          left == 0 ? 1 : static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), left));
      auto n = readSome(*file, buffer.data(), want);
      if (!n) return fail(media.readPrefix, n.error());
      if (left == 0) {
        if (*n > 0) return fail(media.readPrefix, "the file changed while the package was written");
        break;
      }
      if (*n == 0) return fail(media.readPrefix, "the file changed while the package was written");
      left -= *n;
      if (auto added = zip.write(std::string_view(buffer.data(), *n)); !added)
        return fail(media.writePrefix, added.error());
    }
    if (auto ended = zip.endEntry(); !ended) return fail(media.writePrefix, ended.error());
    return success();
  }

  static Status fill(int fd, std::string_view content, std::string_view manifest,
                     const std::vector<MediaEntry>& files) {
    ZipWriter zip(fd);
    if (auto added = addText(zip, "note.md", content,
                             "Failed to create note.md entry: ", "Failed to write note.md: ");
        !added)
      return added;
    if (auto added = addText(zip, "manifest.json", manifest, "Failed to create manifest entry: ",
                             "Failed to write manifest.json: ");
        !added)
      return added;
    std::vector<char> buffer(kReadChunk);  // one for all media
    for (const MediaEntry& media : files) {
      if (auto added = addMedia(zip, media, buffer); !added) return added;
    }
    if (auto finished = zip.finish(); !finished)
      return fail("Failed to finalize zip: ", finished.error());
    return success();
  }

  Platform& platform_;
  std::filesystem::path output_;
  bool createdOutput_ = false;
  bool finished_ = false;
};

}  // namespace

Status writeNotePackage(Platform& platform, const std::filesystem::path& output,
                        std::string_view content, const std::vector<MediaExportItem>& media) {
  PackageWriter writer(platform, output);
  return writer.run(content, media);
}

}  // namespace kp

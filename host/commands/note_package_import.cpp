#include "note_package_import.h"

#include <map>
#include <vector>

#include "file_ops.h"
#include "media_dirs.h"
#include "media_file_writer.h"
#include "note_package_manifest.h"
#include "note_package_reader.h"
#include "utf8_text.h"

namespace kp {
namespace {

// Files written by one import; removed unless the import completes.
class WrittenFiles {
 public:
  WrittenFiles() = default;
  WrittenFiles(const WrittenFiles&) = delete;
  WrittenFiles& operator=(const WrittenFiles&) = delete;
  ~WrittenFiles() {
    if (kept_) return;
    std::error_code ec;
    for (const auto& path : paths_) std::filesystem::remove(path, ec);
  }
  void add(std::filesystem::path path) { paths_.push_back(std::move(path)); }
  void keep() { kept_ = true; }

 private:
  std::vector<std::filesystem::path> paths_;
  bool kept_ = false;
};

// Streams one entry into a new file of `dir`. Answers the new path, nullopt when
// the entry turned out unreadable (nothing is kept then), or the cause of a
// failed write. The folder's new names are synced by the caller, once for all.
Outcome<std::optional<std::filesystem::path>> storeEntry(Platform& platform,
                                                         const std::filesystem::path& dir,
                                                         const std::string& name,
                                                         PackageEntryStream& entry) {
  // The stored name is made from the base name only, so "..", separators and
  // absolute paths in the manifest cannot lead out of the directory.
  // The system cannot name a file with a NUL byte; the name would be cut short.
  if (name.find('\0') != std::string::npos)
    return Failure{"the file name contains a NUL character"};
  auto created = NewMediaFile::create(platform, dir, name);
  if (!created) return Failure{created.error()};
  NewMediaFile& out = *created;
  std::vector<char> buffer(256 * 1024);
  for (;;) {
    auto n = entry.read(buffer.data(), buffer.size());
    if (!n) return std::optional<std::filesystem::path>{};  // damaged entry: skipped
    if (*n == 0) break;
    if (auto written = out.write(std::string_view(buffer.data(), *n)); !written)
      return Failure{written.error()};
  }
  auto stored = out.commit(/*syncFolder=*/false);
  if (!stored) return Failure{stored.error()};
  WrittenFiles placed;
  placed.add(*stored);
  if (stored->parent_path() != dir || !isInsideMediaDirs(platform, *stored))
    return Failure{"the stored file would lie outside the media directories"};
  placed.keep();
  return std::optional<std::filesystem::path>{std::move(*stored)};
}

}  // namespace

Outcome<ImportedPackage> importNotePackage(Platform& platform,
                                           const std::filesystem::path& package) {
  auto reader = PackageReader::open(package);
  if (!reader) return Failure{reader.error()};

  auto note = reader->readPackageEntry("note.md", kMaxNoteBytes);
  if (!note) return Failure{note.error()};
  if (auto bad = firstInvalidUtf8(*note))
    return fail("note.md is not valid UTF-8: ",
                "invalid UTF-8 sequence at byte offset " + std::to_string(*bad));

  auto manifestBytes = reader->readPackageEntry("manifest.json", kMaxManifestBytes);
  if (!manifestBytes) return Failure{manifestBytes.error()};
  const std::vector<ManifestEntry> manifest = parseManifest(*manifestBytes);
  manifestBytes->clear();
  manifestBytes->shrink_to_fit();

  // All three directories, in this order, even for a package without media.
  std::map<MediaKind, std::filesystem::path> dirs;
  for (MediaKind kind : {MediaKind::Video, MediaKind::Attachment, MediaKind::Image}) {
    auto made = mediaDirectory(platform, kind);
    if (!made) return Failure{made.error()};
    dirs[kind] = *made;
  }

  ImportedPackage result;
  result.content = std::move(*note);
  WrittenFiles written;
  for (const ManifestEntry& item : manifest) {
    auto entry = reader->openEntry("media/" + item.id);
    if (!entry) continue;  // missing, encrypted or of an unsupported method: skipped
    // "image" and every unknown kind are stored as pictures.
    const MediaKind kind = mediaKindNamed(item.kind).value_or(MediaKind::Image);
    const std::filesystem::path& dir = dirs[kind];
    auto stored = storeEntry(platform, dir, item.name, *entry);
    if (!stored) return fail("Failed to write media: ", stored.error());
    if (!*stored) continue;
    written.add(**stored);
    result.media.push_back({item.id, item.kind, item.name, item.mime, **stored});
  }
  // Each file reached the disk before its name; the names of all of them do so
  // here (a folder that cannot be synced costs only that guarantee).
  for (const auto& [kind, dir] : dirs) (void)syncDirectory(dir);
  written.keep();
  return result;
}

}  // namespace kp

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

// Streams one entry into a new file of `dir`, not yet named: answers the file,
// nullopt when the entry turned out unreadable (nothing is kept then), or the
// cause of a failed write.
Outcome<std::optional<NewMediaFile>> writeEntry(Platform& platform,
                                                const std::filesystem::path& dir,
                                                const std::string& name, PackageEntryStream& entry,
                                                std::vector<char>& buffer) {
  // The stored name is made from the base name only, so "..", separators and
  // absolute paths in the manifest cannot lead out of the directory.
  // The system cannot name a file with a NUL byte; the name would be cut short.
  if (name.find('\0') != std::string::npos)
    return Failure{"the file name contains a NUL character"};
  auto created = NewMediaFile::create(platform, dir, name);
  if (!created) return Failure{created.error()};
  for (;;) {
    auto n = entry.read(buffer.data(), buffer.size());
    if (!n) return std::optional<NewMediaFile>{};  // damaged entry: skipped
    if (*n == 0) break;
    if (auto written = created->write(std::string_view(buffer.data(), *n)); !written)
      return Failure{written.error()};
  }
  return std::optional<NewMediaFile>{std::move(*created)};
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
  // Every file is written first and named only once all of them are on the
  // disk, with one sync for the whole import.
  NewMediaFiles files;
  std::vector<char> buffer(256 * 1024);  // one for all entries
  for (const ManifestEntry& item : manifest) {
    auto entry = reader->openEntry("media/" + item.id);
    if (!entry) continue;  // missing, encrypted or of an unsupported method: skipped
    // "image" and every unknown kind are stored as pictures.
    const MediaKind kind = mediaKindNamed(item.kind).value_or(MediaKind::Image);
    const std::filesystem::path& dir = dirs[kind];
    auto file = writeEntry(platform, dir, item.name, *entry, buffer);
    if (!file) return fail("Failed to write media: ", file.error());
    if (!*file) continue;
    if (auto added = files.add(std::move(**file)); !added)
      return fail("Failed to write media: ", added.error());
    result.media.push_back({item.id, item.kind, item.name, item.mime, dir});
  }
  auto stored = files.commitAll();
  if (!stored) return fail("Failed to write media: ", stored.error());
  WrittenFiles written;
  for (const auto& path : *stored) written.add(path);
  for (std::size_t i = 0; i < stored->size(); ++i) {
    const std::filesystem::path& path = (*stored)[i];
    if (path.parent_path() != result.media[i].path || !isInsideMediaDirs(platform, path))
      return fail("Failed to write media: ",
                  "the stored file would lie outside the media directories");
    result.media[i].path = path;
  }
  written.keep();
  return result;
}

}  // namespace kp

#include "note_package_writer.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "file_ops.h"
#include "media_dirs.h"
#include "note_package_libzip.h"
#include "note_package_manifest.h"

namespace kp {
namespace {

constexpr zip_uint32_t kDeflateLevel = 6;
// MS-DOS date and time of 1980-01-01 00:00:00, the date of every entry.
constexpr zip_uint16_t kDosDate1980 = 0x0021;
constexpr zip_uint16_t kDosTimeMidnight = 0;
// The largest entry whose Deflate output is certain to fit the 32-bit size fields:
// libzip switches an entry above it to ZIP64, which packages never use.
constexpr std::uint64_t kMaxEntryBytes = 4293656963u;

// The data of one entry. libzip pulls it through entryCallback while zip_close
// writes the archive; the feed records how far it got so that a failed zip_close
// can be reported with the step that failed.
struct EntryFeed {
  std::string name;         // entry name in the archive
  std::string writePrefix;  // error prefix while the entry is written
  std::string readPrefix;   // error prefix when the source file cannot be read
  std::string_view text;    // in-memory entries
  bool fromFile = false;    // media entries are streamed from `path`
  std::filesystem::path path;
  FileIdentity checked;  // the file checked before archiving
  std::uint64_t size = 0;

  FileHandle file;
  std::uint64_t offset = 0;
  bool opened = false;
  bool reachedEnd = false;
  std::optional<std::string> readFailure;
  zip_error_t error{};

  EntryFeed() { zip_error_init(&error); }
  ~EntryFeed() { zip_error_fini(&error); }
  EntryFeed(const EntryFeed&) = delete;
  EntryFeed& operator=(const EntryFeed&) = delete;

  zip_int64_t failRead(std::string cause) {
    readFailure = std::move(cause);
    zip_error_set(&error, ZIP_ER_READ, 0);
    return -1;
  }

  zip_int64_t open() {
    opened = true;
    reachedEnd = false;
    offset = 0;
    if (!fromFile) return 0;
    auto handle = openRegularFile(path);
    if (!handle) return failRead(handle.error());
    auto identity = fileIdentity(*handle);
    if (!identity) return failRead(identity.error());
    // The file checked before archiving must be the one read now.
    if (!identity->sameFile(checked))
      return failRead("the file was replaced while the package was written");
    file = std::move(*handle);
    return 0;
  }

  zip_int64_t read(void* data, zip_uint64_t len) {
    const std::uint64_t want = std::min<std::uint64_t>(len, size - offset);
    if (!fromFile) {
      std::copy_n(text.data() + offset, want, static_cast<char*>(data));
      offset += want;
      reachedEnd = want == 0;
      return static_cast<zip_int64_t>(want);
    }
    if (want == 0) {
      // The size was fixed when the entry was added; a file that grew since
      // would be archived cut short, so it counts as a failed read.
      char extra;
      auto n = readSome(file, &extra, 1);
      if (!n) return failRead(n.error());
      if (*n > 0) return failRead("the file changed while the package was written");
      reachedEnd = true;
      return 0;
    }
    auto n = readSome(file, static_cast<char*>(data), static_cast<std::size_t>(want));
    if (!n) return failRead(n.error());
    if (*n == 0) return failRead("the file changed while the package was written");
    offset += *n;
    return static_cast<zip_int64_t>(*n);
  }

  void close() { file = FileHandle(); }
};

zip_int64_t entryCallback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto* feed = static_cast<EntryFeed*>(userdata);
  switch (cmd) {
    case ZIP_SOURCE_OPEN:
      return feed->open();
    case ZIP_SOURCE_READ:
      return feed->read(data, len);
    case ZIP_SOURCE_CLOSE:
      feed->close();
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &feed->error);
      if (st == nullptr) return -1;
      zip_stat_init(st);
      st->valid |= ZIP_STAT_SIZE;
      st->size = feed->size;
      return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&feed->error, data, len);
    case ZIP_SOURCE_FREE:
      return 0;  // the feed is owned by the writer
    case ZIP_SOURCE_SUPPORTS:
      return ZIP_SOURCE_SUPPORTS_READABLE;
    default:
      zip_error_set(&feed->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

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
    // Anything short of a finished archive is discarded; libzip removes its own
    // temporary file, and a file this writer created is removed too.
    archive_.reset();
    if (!finished_ && createdOutput_) {
      std::error_code ec;
      std::filesystem::remove(output_, ec);
    }
  }

  Status run(std::string_view content, const std::vector<MediaExportItem>& media) {
    auto claimed = claimOutput(output_);
    if (!claimed) return fail("Failed to create zip: ", claimed.error());
    createdOutput_ = *claimed;
    int code = 0;
    archive_.reset(zip_open(output_.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!archive_) return fail("Failed to create zip: ", zipper::Error(code).text());

    if (auto added = addText("note.md", content,
                             "Failed to create note.md entry: ", "Failed to write note.md: ");
        !added)
      return added;
    manifest_ = manifestText(media);
    if (auto added = addText("manifest.json", manifest_, "Failed to create manifest entry: ",
                             "Failed to write manifest.json: ");
        !added)
      return added;
    for (const MediaExportItem& item : media) {
      if (!item.sourcePath) continue;  // listed in the manifest only
      if (auto added = addMedia(item); !added) return added;
    }

    if (zip_close(archive_.get()) != 0) return closeFailure();
    archive_.release();  // zip_close freed it
    finished_ = true;
    return success();
  }

 private:
  Status addText(std::string name, std::string_view text, std::string_view createPrefix,
                 std::string writePrefix) {
    auto feed = std::make_unique<EntryFeed>();
    feed->name = std::move(name);
    feed->writePrefix = std::move(writePrefix);
    feed->text = text;
    feed->size = text.size();
    return add(std::move(feed), createPrefix);
  }

  Status addMedia(const MediaExportItem& item) {
    const std::string readPrefix = "Failed to read media '" + item.id + "': ";
    const std::filesystem::path path(*item.sourcePath);
    // Only staged media may leave the machine inside a package.
    if (!isInsideMediaDirs(platform_, path))
      return fail(readPrefix, "the file is not inside the media directories");
    auto file = openRegularFile(path);
    if (!file) return fail(readPrefix, file.error());
    auto identity = fileIdentity(*file);
    if (!identity) return fail(readPrefix, identity.error());

    auto feed = std::make_unique<EntryFeed>();
    feed->name = "media/" + item.id;
    feed->writePrefix = "Failed to write media '" + item.id + "': ";
    feed->readPrefix = readPrefix;
    feed->fromFile = true;
    feed->path = path;
    feed->checked = *identity;
    feed->size = identity->size;
    return add(std::move(feed), "Failed to create media entry: ");
  }

  Status add(std::unique_ptr<EntryFeed> feed, std::string_view createPrefix) {
    zipper::Error error;
    zipper::Source source(zip_source_function_create(entryCallback, feed.get(), error.get()));
    if (!source) return fail(createPrefix, error.text());
    // Without ZIP_FL_OVERWRITE a second entry of the same name is refused.
    const zip_int64_t index =
        zip_file_add(archive_.get(), feed->name.c_str(), source.get(), ZIP_FL_ENC_UTF_8);
    if (index < 0) return fail(createPrefix, zipper::archiveErrorText(archive_.get()));
    // The archive now owns the source, which calls into the feed until the end.
    source.release();
    const EntryFeed& added = *feeds_.emplace_back(std::move(feed));
    const auto at = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive_.get(), at, ZIP_CM_DEFLATE, kDeflateLevel) != 0 ||
        zip_file_set_dostime(archive_.get(), at, kDosTimeMidnight, kDosDate1980, 0) != 0)
      return fail(createPrefix, zipper::archiveErrorText(archive_.get()));
    if (added.size > kMaxEntryBytes)
      return fail(added.writePrefix, "the file is too large for a package entry (4 GiB or more)");
    return success();
  }

  // zip_close wrote the entries one after the other; name the step that failed.
  Status closeFailure() {
    const std::string cause = zipper::archiveErrorText(archive_.get());
    const EntryFeed* last = nullptr;
    for (const auto& feed : feeds_) {
      if (feed->readFailure) return fail(feed->readPrefix, *feed->readFailure);
      if (feed->opened) last = feed.get();
    }
    if (last != nullptr && (!last->reachedEnd || last != feeds_.back().get()))
      return fail(last->writePrefix, cause);
    return fail("Failed to finalize zip: ", cause);
  }

  Platform& platform_;
  std::filesystem::path output_;
  bool createdOutput_ = false;
  bool finished_ = false;
  std::string manifest_;
  // Declared before the archive so that they outlive it: libzip calls into them
  // until the archive is closed or discarded.
  std::vector<std::unique_ptr<EntryFeed>> feeds_;
  zipper::Archive archive_;
};

}  // namespace

Status writeNotePackage(Platform& platform, const std::filesystem::path& output,
                        std::string_view content, const std::vector<MediaExportItem>& media) {
  PackageWriter writer(platform, output);
  return writer.run(content, media);
}

}  // namespace kp

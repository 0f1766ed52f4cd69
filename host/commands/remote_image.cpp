#include "remote_image.h"

#include <filesystem>
#include <optional>
#include <utility>

#include "file_ops.h"
#include "file_urls.h"
#include "image_type.h"
#include "media_dirs.h"
#include "media_file_writer.h"
#include "names.h"
#include "path_text.h"

namespace kp {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUnsupported = "不支持的图片地址";
constexpr std::string_view kLocalReadError = "读取本地图片失败: ";
// Enough leading bytes for every picture signature, SVG's included.
constexpr std::size_t kSignatureBytes = 2048;

OrderedJson downloadedImage(const std::string& name, const fs::path& path, const std::string& mime,
                            std::uint64_t size) {
  OrderedJson out = OrderedJson::object();
  out["name"] = name;
  out["path"] = pathText(path);
  out["mime"] = mime;
  out["size"] = size;
  return out;
}

Outcome<fs::path> storeImage(Platform& platform, const std::string& storedAs,
                             std::string_view bytes) {
  auto dir = mediaDirectory(platform, MediaKind::Image);
  if (!dir) return Failure{dir.error()};
  auto path = storeNewFile(platform, *dir, storedAs, bytes);
  if (!path) return fail("Failed to write image: ", path.error());
  return path;
}

// Receives a download into a new file of the images directory as it arrives,
// so a large picture is never held in memory whole. The stored and reported
// name carry the type found in the bytes, whatever the address or the server
// claimed: the first bytes wait in memory until they are enough to tell it.
// A download or write that fails leaves no file.
class PictureFile {
 public:
  PictureFile(Platform& platform, std::string stem) : platform_(platform), stem_(std::move(stem)) {}
  PictureFile(const PictureFile&) = delete;
  PictureFile& operator=(const PictureFile&) = delete;

  bool take(std::string_view piece, std::string_view mime) {
    size_ += piece.size();
    if (!file_) {
      head_.append(piece);
      return head_.size() < kSignatureBytes || open(mime);
    }
    return write(piece);
  }

  // The first failure of the directory, the file or a write, when there was one.
  const std::optional<std::string>& failure() const { return failure_; }

  CommandResult finish(const std::string& mime) {
    if (!file_ && !open(mime)) return Failure{*failure_};
    auto path = file_->commit();
    if (!path) return fail("Failed to write image: ", path.error());
    return downloadedImage(name_, *path, mime, size_);
  }

 private:
  bool open(std::string_view mime) {
    name_ = stem_ + "." + imageTypeFromBytes(head_, mime);
    auto dir = mediaDirectory(platform_, MediaKind::Image);
    if (!dir) return failed(dir.error());
    auto file = NewMediaFile::create(platform_, *dir, name_);
    if (!file) return failed("Failed to write image: " + file.error());
    file_.emplace(std::move(*file));
    return write(std::exchange(head_, std::string()));
  }

  bool write(std::string_view piece) {
    auto written = file_->write(piece);
    return written || failed("Failed to write image: " + written.error());
  }

  bool failed(std::string text) {
    failure_ = std::move(text);
    return false;
  }

  Platform& platform_;
  std::string stem_;
  std::string name_;
  std::string head_;
  std::optional<NewMediaFile> file_;
  std::uint64_t size_ = 0;
  std::optional<std::string> failure_;
};

CommandResult importRemote(Platform& platform, const std::string& src,
                           const DownloadLimits& limits) {
  PictureFile picture(platform, fileStem(downloadNameFromUrl(src)));
  auto mime = downloadImageTo(
      src,
      [&picture](std::string_view piece, std::string_view type) {
        return picture.take(piece, type);
      },
      limits);
  if (picture.failure()) return Failure{*picture.failure()};
  if (!mime) return Failure{mime.error()};
  return picture.finish(*mime);
}

// Reads a picture the user's pasted HTML refers to. Only files whose bytes are
// a picture are read, so a page cannot pull other local files into its reach.
CommandResult importLocal(Platform& platform, std::string_view address) {
  auto source = localPathFromFileUrl(address);
  if (!source) return fail(kLocalReadError, source.error());
  auto file = openRegularFile(*source);
  if (!file) return fail(kLocalReadError, file.error());
  std::string bytes;
  if (auto head = readInto(file->get(), bytes, kSignatureBytes); !head)
    return fail(kLocalReadError, head.error());
  if (!imageTypeFromSignature(bytes)) return fail(kLocalReadError, "the file is not a picture");
  if (auto tail = readInto(file->get(), bytes); !tail) return fail(kLocalReadError, tail.error());

  std::string name = pathText(source->filename());
  if (name.empty()) name = "image.png";
  const std::string mime = imageMimeFromName(name);
  auto path = storeImage(platform, name, bytes);
  if (!path) return Failure{path.error()};
  return downloadedImage(fileStem(name) + dotExtension(name), *path, mime, bytes.size());
}

CommandResult importUrlImage(const Args& args, Platform& platform, const DownloadLimits& limits) {
  const std::string& src = args.str("src");
  if (src.starts_with("http://") || src.starts_with("https://"))
    return importRemote(platform, src, limits);
  if (src.starts_with("file://")) return importLocal(platform, std::string_view(src).substr(7));
  return Failure{std::string(kUnsupported)};
}

}  // namespace

std::vector<CommandRow> remoteImageCommands(DownloadLimits limits) {
  return {{"import_url_image",
           {{"src", ArgType::String}},
           [limits](const Args& args, Platform& platform) {
             return importUrlImage(args, platform, limits);
           },
           /*waitsOnNetwork=*/true}};
}

}  // namespace kp

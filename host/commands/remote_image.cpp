#include "remote_image.h"

#include <filesystem>

#include "file_ops.h"
#include "file_urls.h"
#include "image_type.h"
#include "media_dirs.h"
#include "names.h"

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
  out["path"] = path.string();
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

CommandResult importRemote(Platform& platform, const std::string& src,
                           const DownloadLimits& limits) {
  auto body = downloadImage(src, limits);
  if (!body) return Failure{body.error()};
  // The stored and reported name carry the type found in the bytes, whatever
  // the address or the server claimed.
  const std::string name =
      fileStem(downloadNameFromUrl(src)) + "." + imageTypeFromBytes(body->bytes, body->mime);
  auto path = storeImage(platform, name, body->bytes);
  if (!path) return Failure{path.error()};
  return downloadedImage(name, *path, body->mime, body->bytes.size());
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

  std::string name = source->filename().string();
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

#include "clipboard_media.h"

#include <string>

#include "clipboard_content.h"
#include "media_dirs.h"
#include "media_file_writer.h"
#include "path_text.h"

namespace kp {
namespace {

OrderedJson kindOnly(std::string_view kind) {
  OrderedJson out = OrderedJson::object();
  out["kind"] = kind;
  return out;
}

// Writes the picture to a new file in images/ named like a pasted screenshot:
// "截图." and the picture's subtype, as the page names its alternative text.
CommandResult stageImage(Platform& platform, const ClipboardMedia& image) {
  const std::string name = std::string("截图.") + (image.mime == "image/jpeg" ? "jpeg" : "png");
  auto dir = mediaDirectory(platform, MediaKind::Image);
  if (!dir) return Failure{dir.error()};
  auto path = storeNewFile(platform, *dir, name, image.bytes);
  if (!path) return fail("Failed to write image: ", path.error());
  OrderedJson out = kindOnly("image");
  out["name"] = name;
  out["path"] = pathText(*path);
  out["mime"] = image.mime;
  out["size"] = image.bytes.size();
  return out;
}

CommandResult pasteClipboardMedia(const Args&, Platform& platform) {
  auto read = platform.readClipboardMedia(kClipboardImageLimit);
  if (!read) return fail("Failed to read clipboard: ", read.error());
  ClipboardMedia& media = *read;
  switch (media.kind) {
    case ClipboardMedia::Kind::Nothing:
      return kindOnly("none");
    case ClipboardMedia::Kind::TooLarge:
      return fail("Clipboard image too large: ", media.detail);
    case ClipboardMedia::Kind::Files: {
      OrderedJson out = kindOnly("files");
      out["paths"] = OrderedJson::array();
      for (const auto& path : media.files) out["paths"].push_back(pathText(path));
      return out;
    }
    case ClipboardMedia::Kind::Image:
      if (media.mime != "image/png" && media.mime != "image/jpeg")
        return fail("Failed to read clipboard: ", "the picture is neither PNG nor JPEG");
      // Backends check the limit as they read; this holds for every one of them.
      if (media.bytes.size() > kClipboardImageLimit)
        return fail("Clipboard image too large: ", std::to_string(media.bytes.size()) + " bytes");
      return stageImage(platform, media);
  }
  return kindOnly("none");
}

}  // namespace

std::vector<CommandRow> clipboardMediaCommands() {
  return {{"paste_clipboard_media", {}, pasteClipboardMedia}};
}

}  // namespace kp

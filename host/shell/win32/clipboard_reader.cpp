#include "clipboard_reader.h"

#include <shlobj.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "dib_image.h"
#include "names.h"
#include "picture_size.h"
#include "png_encode.h"
#include "system_error.h"
#include "wide_text.h"

namespace kp::shell::win32 {
namespace {

// Another program may hold the clipboard open for a moment (while it writes
// to it, or reads it itself); opening is tried again for this long.
constexpr auto kOpenPatience = std::chrono::seconds(1);
constexpr auto kOpenRetryDelay = std::chrono::milliseconds(15);

// Names for the two bitmap formats, which the portable rules know nothing of;
// they count as pictures this reader decodes.
constexpr std::string_view kDibV5 = "image/x-windows-dibv5";
constexpr std::string_view kDib = "image/x-windows-dib";
constexpr std::string_view kFileList = "text/uri-list";

// The clipboard, open for the calling thread until this ends.
class OpenClipboardSession {
 public:
  static Outcome<std::unique_ptr<OpenClipboardSession>> open() {
    const auto giveUp = std::chrono::steady_clock::now() + kOpenPatience;
    for (;;) {
      if (OpenClipboard(nullptr)) return std::make_unique<OpenClipboardSession>();
      const DWORD error = GetLastError();
      if (std::chrono::steady_clock::now() >= giveUp)
        return Failure{"another program keeps the clipboard open (" + systemErrorText(error) + ")"};
      std::this_thread::sleep_for(kOpenRetryDelay);
    }
  }
  OpenClipboardSession() = default;
  ~OpenClipboardSession() { close(); }
  OpenClipboardSession(const OpenClipboardSession&) = delete;
  OpenClipboardSession& operator=(const OpenClipboardSession&) = delete;
  void close() {
    if (open_) CloseClipboard();
    open_ = false;
  }

 private:
  bool open_ = true;
};

struct Offered {
  UINT format;
  std::string name;
};

// The name the portable rules know a format by; empty for formats of no use.
std::string nameOf(UINT format) {
  switch (format) {
    case CF_HDROP:
      return std::string(kFileList);
    case CF_DIBV5:
      return std::string(kDibV5);
    case CF_DIB:
      return std::string(kDib);
    default:
      break;
  }
  if (format < 0xC000) return {};  // other predefined formats: text, metafiles, …
  wchar_t buffer[256];
  const int length = GetClipboardFormatNameW(format, buffer, 256);
  if (length <= 0) return {};
  const std::string name = asciiLower(utf8FromWide(std::wstring_view(buffer, length)));
  if (name == "html format" || name == "text/html") return "text/html";
  if (name == "png") return "image/png";
  if (name == "jfif") return "image/jpeg";
  // Browsers also register pictures under their MIME types.
  if (name.starts_with("image/")) return name;
  return {};
}

// The formats on the clipboard in the order their owner put them there
// (formats Windows converts from others come after the owner's own).
std::vector<Offered> offeredFormats() {
  std::vector<Offered> offered;
  for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format))
    if (std::string name = nameOf(format); !name.empty()) offered.push_back({format, name});
  return offered;
}

// The bytes of a clipboard memory block; too many of them leave it unread.
struct Copied {
  std::string bytes;
  std::uint64_t refusedSize = 0;
};

Outcome<Copied> copyGlobal(HANDLE handle, std::uint64_t maxBytes) {
  const SIZE_T size = GlobalSize(handle);
  if (size > maxBytes) return Copied{{}, size};
  const void* data = GlobalLock(handle);
  if (!data) return Failure{"the clipboard's data could not be read: " + lastErrorText()};
  Copied copied{std::string(static_cast<const char*>(data), size), 0};
  GlobalUnlock(handle);
  return copied;
}

ClipboardMedia tooLarge(std::string detail) {
  ClipboardMedia media;
  media.kind = ClipboardMedia::Kind::TooLarge;
  media.detail = std::move(detail);
  return media;
}

std::string pixelsText(std::uint64_t width, std::uint64_t height) {
  return std::to_string(width) + "×" + std::to_string(height) + " pixels";
}

// PNG and JPEG are kept as they are once their header shows a size within
// the limit; bitmaps are decoded and written as PNG.
Outcome<ClipboardMedia> pictureForStaging(std::string bytes, std::string_view format,
                                          std::uint64_t maxImageBytes) {
  ClipboardMedia media;
  media.kind = ClipboardMedia::Kind::Image;
  if (auto kept = storableImageMime(format)) {
    const auto size = *kept == "image/png" ? pngPictureSize(bytes) : jpegPictureSize(bytes);
    if (!size) return Failure{"the picture could not be read: no " + *kept + " header"};
    if (std::uint64_t{size->width} * size->height * 4 > maxImageBytes)
      return tooLarge(pixelsText(size->width, size->height));
    media.mime = *kept;
    media.bytes = std::move(bytes);
    return media;
  }
  auto layout = readDibLayout(bytes);
  if (!layout) return Failure{"the picture could not be read: " + layout.error()};
  if (std::uint64_t{layout->width} * layout->height * 4 > maxImageBytes)
    return tooLarge(pixelsText(layout->width, layout->height));
  auto image = decodeDib(bytes);
  if (!image) return Failure{"the picture could not be read: " + image.error()};
  bytes = std::string();  // the bitmap is not needed once decoded
  auto png = encodePng(*image);
  if (!png) return Failure{"the picture could not be converted to PNG: " + png.error()};
  media.mime = "image/png";
  media.bytes = std::move(*png);
  return media;
}

}  // namespace

std::vector<std::filesystem::path> droppedFilePaths(const void* block, std::size_t size) {
  std::vector<std::filesystem::path> paths;
  DROPFILES header;
  if (!block || size < sizeof header) return paths;
  std::memcpy(&header, block, sizeof header);
  if (header.pFiles < sizeof header || header.pFiles >= size) return paths;
  const char* at = static_cast<const char*>(block) + header.pFiles;
  const char* end = static_cast<const char*>(block) + size;
  if (header.fWide) {
    // Read in whole UTF-16 units; a name without its NUL before the end of
    // the block is cut off there.
    std::wstring name;
    for (; end - at >= 2; at += 2) {
      wchar_t unit;
      std::memcpy(&unit, at, 2);
      if (unit != L'\0') {
        name.push_back(unit);
        continue;
      }
      if (name.empty()) break;  // the empty name that ends the list
      paths.emplace_back(name);
      name.clear();
    }
    if (!name.empty()) paths.emplace_back(name);
  } else {
    // Names in the system's ANSI code page, from programs of old.
    std::string name;
    for (; at < end; ++at) {
      if (*at != '\0') {
        name.push_back(*at);
        continue;
      }
      if (name.empty()) break;
      const int n =
          MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
      std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
      if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(), n);
      paths.emplace_back(wide);
      name.clear();
    }
  }
  return paths;
}

Outcome<ClipboardMedia> readClipboardMedia(std::uint64_t maxImageBytes) {
  auto session = OpenClipboardSession::open();
  if (!session) return Failure{session.error()};

  const std::vector<Offered> offered = offeredFormats();
  std::vector<std::string> names;
  for (const auto& o : offered) names.push_back(o.name);
  const auto target = chooseClipboardTarget(
      names, [](std::string_view mime) { return mime == kDibV5 || mime == kDib; });
  ClipboardMedia media;
  if (!target) return media;
  UINT format = 0;
  for (const auto& o : offered)
    if (o.name == target->name) {
      format = o.format;
      break;
    }

  HANDLE handle = GetClipboardData(format);
  if (!handle)
    return Failure{"the program that holds the clipboard did not hand over its content (" +
                   lastErrorText() + ")"};

  if (target->kind == ClipboardTarget::Kind::FileList) {
    // A file list is small; its names are read while the clipboard is open.
    const void* block = GlobalLock(handle);
    if (!block) return Failure{"the list of copied files could not be read: " + lastErrorText()};
    media.kind = ClipboardMedia::Kind::Files;
    media.files = droppedFilePaths(block, GlobalSize(handle));
    GlobalUnlock(handle);
    return media;
  }

  auto copied = copyGlobal(handle, maxImageBytes);
  (*session)->close();  // let other programs have the clipboard while the picture is decoded
  if (!copied) return Failure{copied.error()};
  if (copied->refusedSize > 0) return tooLarge(std::to_string(copied->refusedSize) + " bytes");
  return pictureForStaging(std::move(copied->bytes), target->name, maxImageBytes);
}

}  // namespace kp::shell::win32

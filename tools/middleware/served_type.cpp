/*
 * Picks the Content-Type for an upload by letting GLib guess from its name and first bytes, then
 * keeping the guess only if it is on a short list of types to show in place.
 */
#include "served_type.h"

#include <gio/gio.h>

#include <algorithm>
#include <array>
#include <memory>

namespace kpmw {

namespace {

constexpr std::array<std::string_view, 4> kInlinePrefixes = {"image/", "video/", "audio/",
                                                             "text/plain"};
constexpr std::string_view kPdf = "application/pdf";

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

ServedType served_type(std::string_view file_name, const char* data, size_t size) {
  const std::string name(file_name);
  gboolean uncertain = FALSE;
  std::unique_ptr<gchar, decltype(&g_free)> guessed(
      g_content_type_guess(name.empty() ? nullptr : name.c_str(),
                           reinterpret_cast<const guchar*>(data), std::min<size_t>(size, 4096),
                           &uncertain),
      g_free);
  // GLib's content types differ between platforms, so the guess is turned into a MIME type before
  // it is compared. If either call gives nothing, type stays empty, matches nothing below and the
  // file becomes a download.
  std::unique_ptr<gchar, decltype(&g_free)> mime(
      guessed ? g_content_type_get_mime_type(guessed.get()) : nullptr, g_free);
  std::string type = mime ? mime.get() : "";

  bool shown = type == kPdf || std::any_of(kInlinePrefixes.begin(), kInlinePrefixes.end(),
                                           [&](auto prefix) { return starts_with(type, prefix); });
  // For example, "text/html" matches no prefix and ends up here.
  if (!shown) return ServedType{"application/octet-stream", false};
  return ServedType{type, true};
}

}  // namespace kpmw

/*
 * Checks which of the offered clipboard formats is read, and which picture types can be stored
 * unchanged. The choice looks at the whole offer before it settles: HTML rules out a read, then
 * file lists come before pictures, whatever order the owner lists them in. Among pictures PNG
 * comes first, then JPEG, then a type the caller says it can decode.
 */
#include "clipboard_content.h"

#include <gtest/gtest.h>

namespace kp {
namespace {

TEST(ChooseClipboardTarget, PrefersHtmlThenFilesThenPictures) {
  using K = ClipboardTarget::Kind;
  struct Case {
    const char* label;
    std::vector<std::string> offered;
    // Empty when there is nothing to read, either because no format fits or because HTML is
    // present.
    std::optional<std::pair<K, std::string>> chosen;
  } cases[] = {
      {"a screenshot", {"TARGETS", "TIMESTAMP", "image/png"}, {{K::Image, "image/png"}}},
      {"HTML with a picture (office programs): the page converts the HTML",
       {"image/png", "text/html", "text/plain"},
       std::nullopt},
      {"HTML with a charset parameter", {"text/html;charset=utf-8", "image/bmp"}, std::nullopt},
      {"a file manager's copy",
       {"text/plain", "text/uri-list", "x-special/gnome-copied-files"},
       {{K::FileList, "x-special/gnome-copied-files"}}},
      {"KDE's list",
       {"application/x-kde4-urilist", "text/plain"},
       {{K::FileList, "application/x-kde4-urilist"}}},
      {"a bare uri-list", {"text/uri-list"}, {{K::FileList, "text/uri-list"}}},
      {"files win over a preview picture",
       {"image/png", "text/uri-list"},
       {{K::FileList, "text/uri-list"}}},
      {"PNG before JPEG and BMP",
       {"image/bmp", "image/jpeg", "image/png"},
       {{K::Image, "image/png"}}},
      {"JPEG under an alias", {"image/bmp", "image/jpg"}, {{K::Image, "image/jpg"}}},
      {"another decodable type as offered",
       {"image/x-unknown", "image/bmp", "image/tiff"},
       {{K::Image, "image/bmp"}}},
      {"letter case ignored", {"Image/PNG"}, {{K::Image, "Image/PNG"}}},
      {"text only", {"UTF8_STRING", "text/plain", "STRING"}, std::nullopt},
      {"a picture nothing can decode", {"image/x-unknown"}, std::nullopt},
      {"an empty clipboard", {}, std::nullopt},
  };
  // This refuses PNG and JPEG as well, yet the rows expect them to be chosen, so those two must
  // not depend on the caller's decoder.
  auto decodable = [](std::string_view mime) {
    return mime == "image/bmp" || mime == "image/tiff";
  };
  for (const auto& c : cases) {
    auto chosen = chooseClipboardTarget(c.offered, decodable);
    ASSERT_EQ(chosen.has_value(), c.chosen.has_value()) << c.label;
    if (!chosen) continue;
    EXPECT_EQ(chosen->kind, c.chosen->first) << c.label;
    // The name keeps the offered spelling, such as Image/PNG or image/jpg, because that is what
    // the clipboard's owner knows the format by.
    EXPECT_EQ(chosen->name, c.chosen->second) << c.label;
  }
}

// Parameters and letter case are dropped and JPEG aliases become image/jpeg; nullopt means the
// bytes cannot be kept as they are.
TEST(StorableImageMime, KeepsPngAndJpegOnly) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"image/png", "image/png"},  {"IMAGE/PNG ; x=1", "image/png"}, {"image/jpeg", "image/jpeg"},
      {"image/jpg", "image/jpeg"}, {"image/pjpeg", "image/jpeg"},    {"image/bmp", std::nullopt},
      {"image/gif", std::nullopt}, {"text/plain", std::nullopt},
  };
  for (const auto& [format, mime] : cases) EXPECT_EQ(storableImageMime(format), mime) << format;
}

}  // namespace
}  // namespace kp

/*
 * Runs the paste command against a fake platform and compares its JSON or error text with what
 * lands in the images folder. A picture is written to a file there and answered with its path,
 * while copied files are answered by their own paths and nothing is written. Each test sets the
 * fake's clipboard or failure switches first and then calls paste, which goes through the
 * dispatcher as a named command. Refusals and failed writes must leave the folder without files.
 */
#include "clipboard_media.h"

#include <gtest/gtest.h>

#include "fake_platform.h"
#include "file_size_limit.h"
#include "test_files.h"

namespace kp {
namespace {

namespace fs = std::filesystem;
using test::FakePlatform;
using test::listDir;
using test::readFile;
using test::TempDir;
using Json = nlohmann::json;

using test::kT1;

ClipboardMedia copiedFiles(std::vector<fs::path> files) {
  ClipboardMedia media;
  media.kind = ClipboardMedia::Kind::Files;
  media.files = std::move(files);
  return media;
}

// The detail reaches the user's error text unchanged, after "Clipboard image too large: ".
ClipboardMedia tooLarge(std::string detail) {
  ClipboardMedia media;
  media.kind = ClipboardMedia::Kind::TooLarge;
  media.detail = std::move(detail);
  return media;
}

class PasteClipboardMedia : public ::testing::Test {
 protected:
  Answer paste() { return dispatcher.dispatch("paste_clipboard_media", "{}", platform); }
  // The result is dereferenced unchecked, so this may be called only while the data folder can be
  // resolved.
  fs::path images() { return *platform.appDataDir() / "images"; }
  void offerImage(std::string mime, std::string bytes) {
    platform.clipboard.kind = ClipboardMedia::Kind::Image;
    platform.clipboard.mime = std::move(mime);
    platform.clipboard.bytes = std::move(bytes);
  }

  // Declared before platform, which is built from its path, and so also destroyed after it.
  TempDir tmp;
  FakePlatform platform{tmp.path()};
  Dispatcher dispatcher{commandTable()};
};

TEST_F(PasteClipboardMedia, StagesAPictureLikeAPastedScreenshot) {
  struct Case {
    const char* mime;
    const char* name;
    const char* stored;
  } cases[] = {
      {"image/png", "截图.png", ".png"},
      {"image/jpeg", "截图.jpeg", ".jpeg"},
  };
  for (const auto& c : cases) {
    // Both rows expect kT1 in the stored name, so the clock is put back to the same instant before
    // each paste.
    platform.clock = 1734183456123456700;
    // 17 counts picture (7), the NUL (1) and the nine characters after it. A copy that treated the
    // bytes as a C string would stop at 7.
    const std::string bytes = std::string("picture\0bytes of ", 17) + c.mime;
    offerImage(c.mime, bytes);
    Answer a = paste();
    ASSERT_TRUE(a.ok) << a.body;
    const fs::path path = images() / (std::string("截图_") + kT1 + c.stored);
    // The whole text is compared, so the order of the keys counts too. The name shown has no time
    // stamp; only the stored file does.
    EXPECT_EQ(a.body, "{\"kind\":\"image\",\"name\":\"" + std::string(c.name) +
                          "\",\"path\":" + Json(path.string()).dump() + ",\"mime\":\"" + c.mime +
                          "\",\"size\":" + std::to_string(bytes.size()) + "}");
    EXPECT_EQ(readFile(path), bytes);
  }
  // The command must also hand its limit to the platform, not just measure the bytes afterwards.
  EXPECT_EQ(platform.clipboardLimit, kClipboardImageLimit);
}

TEST_F(PasteClipboardMedia, AnswersCopiedFilesAndNothingWithoutStaging) {
  struct Case {
    const char* label;
    ClipboardMedia media;
    const char* answer;
  } cases[] = {
      {"text or HTML only", {}, R"({"kind":"none"})"},
      {"two copied files", copiedFiles({"/home/me/报告.pdf", "/home/me/clip.mp4"}),
       R"({"kind":"files","paths":["/home/me/报告.pdf","/home/me/clip.mp4"]})"},
      {"a copied folder's list without local files", copiedFiles({}),
       R"({"kind":"files","paths":[]})"},
  };
  for (const auto& c : cases) {
    platform.clipboard = c.media;
    Answer a = paste();
    EXPECT_TRUE(a.ok) << c.label;
    EXPECT_EQ(a.body, c.answer) << c.label;
  }
  // The folder itself must not appear, so it may be created only once there is a picture to store.
  EXPECT_FALSE(fs::exists(images()));
}

TEST_F(PasteClipboardMedia, RefusesWhatCannotBeTakenAndWritesNothing) {
  struct Case {
    const char* label;
    std::function<void()> arrange;
    std::string error;
  } cases[] = {
      {"the owner went away",
       [&] { platform.clipboardFailure = "the clipboard owner went away during the read"; },
       "Failed to read clipboard: the clipboard owner went away during the read"},
      {"a picture beyond the limit when decoded",
       [&] { platform.clipboard = tooLarge("12000×9000 pixels"); },
       "Clipboard image too large: 12000×9000 pixels"},
      {"a backend handing over more bytes than the limit",
       [&] { offerImage("image/png", std::string(kClipboardImageLimit + 1, 'x')); },
       "Clipboard image too large: " + std::to_string(kClipboardImageLimit + 1) + " bytes"},
      {"a backend handing over a type the page cannot show as it is",
       [&] { offerImage("image/bmp", "BM"); },
       "Failed to read clipboard: the picture is neither PNG nor JPEG"},
      {"no data folder",
       [&] {
         offerImage("image/png", "png");
         platform.failDataDir = true;
       },
       "Failed to resolve app data dir: no home folder"},
  };
  for (const auto& c : cases) {
    // All three switches are reset, or a failure arranged by one row would still be in force in
    // the next.
    platform.clipboard = {};
    platform.clipboardFailure.reset();
    platform.failDataDir = false;
    c.arrange();
    Answer a = paste();
    EXPECT_FALSE(a.ok) << c.label;
    EXPECT_EQ(a.body, c.error) << c.label;
    // Cleared before images() is called, which needs the data folder to build its path.
    platform.failDataDir = false;
    EXPECT_EQ(listDir(images()).size(), 0u) << c.label;
  }
}

TEST_F(PasteClipboardMedia, AFailedWriteLeavesNoPartialFile) {
  // With the folder already there, the failure has to come from writing the file and not from
  // creating the folder.
  fs::create_directories(images());
  offerImage("image/png", std::string(64 * 1024, 'p'));
  // The lambda ends the size limit before the checks run. 64 KiB against 1024 bytes makes the
  // write fail after it has begun.
  Answer a = [&] {
    test::FileSizeLimit limit(1024);
    return paste();
  }();
  EXPECT_FALSE(a.ok);
  EXPECT_TRUE(a.body.starts_with("Failed to write image: ")) << a.body;
  EXPECT_TRUE(listDir(images()).empty());
}

}  // namespace
}  // namespace kp

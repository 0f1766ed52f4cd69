/*
 * Checks how media folders are created under the application data folder and which paths count as
 * lying inside them. Every test works in its own temporary folder through a FakePlatform, whose
 * failDataDir switch makes the data folder impossible to find. mediaDirectory reports that failure
 * as text with a prefix naming the step, while isInsideMediaDirs turns it into a plain false.
 */
#include "media_dirs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fake_platform.h"
#include "test_files.h"

namespace kp {
namespace {

namespace fs = std::filesystem;
using test::FakePlatform;
using test::TempDir;

TEST(MediaDirs, CreatesEachDirectoryWithItsParents) {
  TempDir tmp;
  FakePlatform platform(tmp.path());
  const fs::path data = *platform.appDataDir();
  for (MediaKind kind : {MediaKind::Image, MediaKind::Attachment, MediaKind::Video}) {
    auto dir = mediaDirectory(platform, kind);
    ASSERT_TRUE(dir) << dir.error();
    EXPECT_EQ(*dir, data / mediaDirName(kind));
    EXPECT_TRUE(fs::is_directory(*dir));
    EXPECT_TRUE(mediaDirectory(platform, kind));  // an existing directory is fine
  }
}

TEST(MediaDirs, FailuresCarryTheirPrefixes) {
  TempDir tmp;
  FakePlatform platform(tmp.path());
  platform.failDataDir = true;
  EXPECT_EQ(mediaDirectory(platform, MediaKind::Video).error(),
            "Failed to resolve app data dir: no home folder");
  // Has to be cleared first, because the next lines dereference the result of appDataDir().
  platform.failDataDir = false;
  // A file where the application data directory should be.
  fs::create_directories(platform.appDataDir()->parent_path());
  // With a plain file at this path no folder can be made below it, so the error names the media
  // folder that was asked for.
  test::writeFile(*platform.appDataDir(), "x");
  EXPECT_EQ(mediaDirectory(platform, MediaKind::Image).error(),
            "Failed to create images dir: Not a directory");
  EXPECT_EQ(mediaDirectory(platform, MediaKind::Attachment).error(),
            "Failed to create attachments dir: Not a directory");
}

TEST(MediaDirs, InsideMeansInsideAfterResolvingDotsAndLinks) {
  TempDir tmp;
  FakePlatform platform(tmp.path());
  const fs::path data = *platform.appDataDir();
  const fs::path images = *mediaDirectory(platform, MediaKind::Image);
  const fs::path outside = tmp.path() / "secret.txt";
  test::writeFile(outside, "secret");
  test::writeFile(images / "a.png", "png");
  fs::create_directories(tmp.path() / "elsewhere");
  fs::create_symlink(outside, images / "link.png");
  fs::create_directory_symlink(tmp.path() / "elsewhere", images / "dirlink");
  fs::create_symlink(images, tmp.path() / "images-alias");
  // Shares its first letters with images, so comparing paths as plain text prefixes would wrongly
  // accept images2/a.png.
  fs::create_directories(data / "images2");

  struct Case {
    fs::path path;
    bool inside;
  } cases[] = {
      {images / "a.png", true},
      {images / "not-yet.png", true},
      {images / "sub" / ".." / "a.png", true},
      {data / "videos" / "clip.mp4", true},  // the directory need not exist yet
      {tmp.path() / "images-alias" / "a.png", true},
      {images, false},
      {images / ".", false},
      {images / ".." / ".." / ".." / "secret.txt", false},
      {images / "link.png", false},
      {images / "dirlink" / "x.png", false},
      {data / "webview" / "Local Storage", false},
      {data / "images2" / "a.png", false},
      {data, false},
      {"", false},
      {"relative.png", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isInsideMediaDirs(platform, c.path), c.inside) << c.path;
  // Without a data folder there is nothing to be inside of, so even a.png, accepted above, is now
  // refused.
  platform.failDataDir = true;
  EXPECT_FALSE(isInsideMediaDirs(platform, images / "a.png"));
}

}  // namespace
}  // namespace kp

/*
 * Checks the media folders from creation to stored files: where they lie, which paths count as
 * inside them, and how new files get names and contents. Every test works in its own temporary
 * folder through a FakePlatform, whose switches make the data folder fail or stop the clock.
 * mediaDirectory comes first, as it creates the folder that createUniqueFile, storeNewFile and
 * copyToNewFile then write into. Stored names carry a timestamp, so a stopped clock forces the
 * name clashes that two of the tests need.
 */
#include "media_dirs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "fake_platform.h"
#include "file_size_limit.h"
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
  // Shares its first letters with images, so a plain text prefix comparison would wrongly accept
  // images2/a.png.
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
  platform.failDataDir = true;
  EXPECT_FALSE(isInsideMediaDirs(platform, images / "a.png"));
}

TEST(MediaDirs, TakenNamesMoveOnToTheNextTimestamp) {
  TempDir tmp;
  FakePlatform platform(tmp.path());
  platform.clockStep = 0;  // the clock does not move between calls
  const fs::path dir = *mediaDirectory(platform, MediaKind::Image);
  // Takes the name the stopped clock would give first. The two calls below must step past it, to
  // 701 and then 702 at the end of the number, and leave its content alone.
  test::writeFile(dir / "a_1734183456123456700.png", "older");
  auto first = createUniqueFile(platform, dir, "a.png");
  auto second = createUniqueFile(platform, dir, "a.png");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->filename(), "a_1734183456123456701.png");
  EXPECT_EQ(second->filename(), "a_1734183456123456702.png");
  EXPECT_EQ(test::readFile(dir / "a_1734183456123456700.png"), "older");
  // The name is claimed by creating the file, which stays empty until someone writes to it.
  EXPECT_EQ(fs::file_size(*first), 0u);
}

TEST(MediaDirs, ConcurrentStoresNeverShareAFile) {
  TempDir tmp;
  FakePlatform platform(tmp.path());
  platform.clockStep = 0;
  const fs::path dir = *mediaDirectory(platform, MediaKind::Image);
  constexpr int kThreads = 8, kEach = 25;
  // Sized before the threads start, and each thread appends to its own inner vector, so no lock is
  // needed.
  std::vector<std::vector<fs::path>> stored(kThreads);
  {
    // A jthread joins when it is destroyed, so the end of this block waits for all the stores
    // before the results are read.
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (int i = 0; i < kEach; ++i) {
          // The content identifies its writer: thread 3 with i = 7 stores "3007". As i stays below
          // 1000, no two stores write the same text, and an overwritten file would show.
          auto path = storeNewFile(platform, dir, "same.png", std::to_string(t * 1000 + i));
          if (path) stored[t].push_back(*path);
        }
      });
    }
  }
  std::set<fs::path> unique;
  for (int t = 0; t < kThreads; ++t) {
    // Failed stores were skipped in the thread, so they show up here as a short count, before the
    // loop below indexes up to kEach.
    ASSERT_EQ(stored[t].size(), std::size_t(kEach));
    for (int i = 0; i < kEach; ++i) {
      EXPECT_EQ(test::readFile(stored[t][i]), std::to_string(t * 1000 + i));
      unique.insert(stored[t][i]);
    }
  }
  EXPECT_EQ(unique.size(), std::size_t(kThreads * kEach));
}

TEST(MediaDirs, FailedWritesAndCopiesLeaveNothingBehind) {
  TempDir tmp;
  FakePlatform platform(tmp.path());
  const fs::path dir = *mediaDirectory(platform, MediaKind::Attachment);
  const fs::path big = tmp.path() / "big.bin";
  // Written before the limit is set, since the source itself, at 300000 bytes, is larger than the
  // 100000 allowed below.
  test::writeFile(big, std::string(300000, 'b'));
  {
    test::FileSizeLimit limit(100000);
    auto written = storeNewFile(platform, dir, "big.bin", std::string(300000, 'x'));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), "File too large");
    auto copied = copyToNewFile(platform, dir, "big.bin", big);
    ASSERT_FALSE(copied);
    EXPECT_EQ(copied.error(), "File too large");
  }
  using namespace std::string_literals;
  // The s suffix keeps the whole name; as a plain literal it would end at the NUL and become just
  // "a".
  auto nul = storeNewFile(platform, dir, "a\0b.png"s, "bytes");
  EXPECT_EQ(nul.error(), "invalid file name: it contains a NUL character");
  auto missing = copyToNewFile(platform, dir, "gone.bin", tmp.path() / "gone.bin");
  EXPECT_EQ(missing.error(), "No such file or directory");
  auto folder = copyToNewFile(platform, dir, "folder", tmp.path());
  EXPECT_EQ(folder.error(), "Is a directory");
  // Holds for all five failures above, including the two that broke off because of the size limit.
  EXPECT_TRUE(test::listDir(dir).empty());
}

TEST(MediaDirs, CopiesAreCompleteAcrossChunks) {
  TempDir tmp;
  FakePlatform platform(tmp.path());
  const fs::path dir = *mediaDirectory(platform, MediaKind::Video);
  std::string content;
  // Grows to at least 2621447 bytes, 2.5 MiB plus 7, so the end does not fall on a round size. The
  // running numbers make a lost, repeated or swapped piece visible in the comparison.
  for (int i = 0; content.size() < (5u << 19) + 7; ++i) content += std::to_string(i) + ",";
  test::writeFile(tmp.path() / "clip.mp4", content);
  auto copied = copyToNewFile(platform, dir, "clip.mp4", tmp.path() / "clip.mp4");
  ASSERT_TRUE(copied) << copied.error();
  EXPECT_EQ(test::readFile(*copied), content);
}

}  // namespace
}  // namespace kp

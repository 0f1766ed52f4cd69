/*
 * Exercises the storing of media files against real folders: a file is written under a temporary
 * name, gets its timestamped name at commit, and disappears if it is abandoned before that. The
 * same path is checked for single stores, copies, batches, parallel threads and child processes
 * killed midway. What a killed process leaves is then handed to the sweep, and the last test reads
 * the folders back through the listing command. Each test builds its own TempDir and FakePlatform,
 * so no test depends on another or on the order they run in.
 */
#include "media_file_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "dispatch.h"
#include "fake_platform.h"
#include "file_size_limit.h"
#include "media_listing.h"
#include "names.h"
#include "test_files.h"

namespace kp {
namespace {

namespace fs = std::filesystem;
using test::FakePlatform;
using test::TempDir;

// The names in `dir` that are temporary files of writes in progress.
std::set<std::string> partialNames(const fs::path& dir) {
  // The filter is isPartialMediaName itself, so a count from here means something only while the
  // first test below holds.
  std::set<std::string> names;
  for (const auto& name : test::listDir(dir))
    if (isPartialMediaName(name)) names.insert(name);
  return names;
}

TEST(MediaFileWriter, NoStoredNameLooksTemporary) {
  // Names chosen to come close to the temporary form: whatever a file is
  // called, its stored name keeps the time's digits before the extension.
  const std::string tricky[] = {".kp-0123456789abcdef_.part",
                                ".kp-0123456789abcdef_",
                                "x_.part",
                                ".part",
                                "_.part",
                                ".kp-",
                                "a.b_.part",
                                ""};
  for (const auto& name : tricky)
    for (std::int64_t nanos : {std::int64_t(0), std::int64_t(1734183456123456700)})
      EXPECT_FALSE(isPartialMediaName(timestampedName(name, nanos))) << name;
  // The accepted form is ".kp-", sixteen lower-case hex digits and "_.part". The next two names
  // each break it in one place: a "g" as the sixteenth digit, and fifteen digits instead of
  // sixteen.
  EXPECT_TRUE(isPartialMediaName(".kp-0123456789abcdef_.part"));
  EXPECT_FALSE(isPartialMediaName(".kp-0123456789abcdeg_.part"));  // not hex
  EXPECT_FALSE(isPartialMediaName(".kp-0123456789abcde_.part"));   // too short
}

// Lists the folder between two writes and again after the commit, so a final name that showed up
// early, or a temporary one that stayed, would be seen.
TEST(MediaFileWriter, TheFinalNameAppearsOnlyWhenComplete) {
  TempDir tmp;
  FakePlatform platform(tmp.path());
  const fs::path dir = *mediaDirectory(platform, MediaKind::Image);
  auto file = NewMediaFile::create(platform, dir, "坝顶.png");
  ASSERT_TRUE(file) << file.error();
  ASSERT_TRUE(file->write("half"));
  // While it is written, the folder holds only the temporary name.
  const auto during = test::listDir(dir);
  // Must be an ASSERT: the next line dereferences begin(), which is undefined on an empty set.
  ASSERT_EQ(during.size(), 1u);
  EXPECT_TRUE(isPartialMediaName(*during.begin())) << *during.begin();
  ASSERT_TRUE(file->write(" and the rest"));
  auto path = file->commit();
  ASSERT_TRUE(path) << path.error();
  // The time goes between the stem and the extension, joined by an underscore, and the non-ASCII
  // stem is kept as it is.
  EXPECT_EQ(path->filename(), std::string("坝顶_") + test::kT1 + ".png");
  // Comparing the whole set also proves that the temporary name is gone, not just that the final
  // one exists.
  EXPECT_EQ(test::listDir(dir), std::set<std::string>{path->filename().string()});
  EXPECT_EQ(test::readFile(*path), "half and the rest");
}

TEST(MediaFileWriter, TakenNamesMoveOnToTheNextTimestamp) {
  TempDir tmp;
  FakePlatform platform(tmp.path());
  platform.clockStep = 0;  // the clock does not move between calls
  const fs::path dir = *mediaDirectory(platform, MediaKind::Image);
  // Occupies the name that the standing clock would give. The first store therefore has to move on
  // from ...700 to ...701, and the second, finding both taken, to ...702.
  test::writeFile(dir / "a_1734183456123456700.png", "older");
  auto first = storeNewFile(platform, dir, "a.png", "1");
  auto second = storeNewFile(platform, dir, "a.png", "2");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->filename(), "a_1734183456123456701.png");
  EXPECT_EQ(second->filename(), "a_1734183456123456702.png");
  // A taken name is skipped, not replaced: the older file keeps its content.
  EXPECT_EQ(test::readFile(dir / "a_1734183456123456700.png"), "older");
  EXPECT_EQ(test::readFile(*second), "2");
}

TEST(MediaFileWriter, ConcurrentStoresNeverShareAFile) {
  TempDir tmp;
  FakePlatform platform(tmp.path());
  // With the clock standing still, all stores start from the same timestamp and compete for the
  // same names, which is the hardest case for picking a free one.
  platform.clockStep = 0;
  const fs::path dir = *mediaDirectory(platform, MediaKind::Image);
  constexpr int kThreads = 8, kEach = 25;
  // Sized before the threads start, so the outer vector never reallocates, and each thread appends
  // only to its own inner vector. That is why no lock is needed.
  std::vector<std::vector<fs::path>> stored(kThreads);
  {
    // The jthreads join when this vector leaves the block. Moving the checks inside the block
    // would read `stored` while threads still write to it.
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (int i = 0; i < kEach; ++i) {
          // The content identifies the store: i stays below 25, so thread 3 at i = 7 writes "3007"
          // and no other store writes the same text.
          auto path = storeNewFile(platform, dir, "same.png", std::to_string(t * 1000 + i));
          // A failed store is only left out here; the size check after the join turns the gap into
          // a test failure.
          if (path) stored[t].push_back(*path);
        }
      });
    }
  }
  std::set<fs::path> unique;
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(stored[t].size(), std::size_t(kEach));
    for (int i = 0; i < kEach; ++i) {
      EXPECT_EQ(test::readFile(stored[t][i]), std::to_string(t * 1000 + i));
      unique.insert(stored[t][i]);
    }
  }
  // 8 threads with 25 stores each must give 200 different paths; two stores that shared a name
  // would lower the count.
  EXPECT_EQ(unique.size(), std::size_t(kThreads * kEach));
  EXPECT_TRUE(partialNames(dir).empty());
}

TEST(MediaFileWriter, FailedWritesAndCopiesLeaveNothingBehind) {
  TempDir tmp;
  FakePlatform platform(tmp.path());
  const fs::path dir = *mediaDirectory(platform, MediaKind::Attachment);
  // The source lies beside the media folders, not in `dir`, so it does not disturb the final check
  // that `dir` is empty. It is also written before the size limit applies.
  const fs::path big = tmp.path() / "big.bin";
  test::writeFile(big, std::string(300000, 'b'));
  {
    // The disk refuses the rest after 100 kB: a write that fails midway.
    test::FileSizeLimit limit(100000);
    auto written = storeNewFile(platform, dir, "big.bin", std::string(300000, 'x'));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), "File too large");
    // The copy reads a source of 300000 bytes, so it too passes the limit midway and must report
    // the same error as the direct write.
    auto copied = copyToNewFile(platform, dir, "big.bin", big);
    ASSERT_FALSE(copied);
    EXPECT_EQ(copied.error(), "File too large");
  }
  using namespace std::string_literals;
  // The s suffix makes a std::string of the full length. As a plain literal the name would end at
  // the NUL and arrive as "a".
  auto nul = storeNewFile(platform, dir, "a\0b.png"s, "bytes");
  EXPECT_EQ(nul.error(), "invalid file name: it contains a NUL character");
  auto missing = copyToNewFile(platform, dir, "gone.bin", tmp.path() / "gone.bin");
  EXPECT_EQ(missing.error(), "No such file or directory");
  // The source here is the temporary folder itself: it exists, but cannot be read as a file.
  auto folder = copyToNewFile(platform, dir, "folder", tmp.path());
  EXPECT_EQ(folder.error(), "Is a directory");
  {
    // Abandoned halfway (a download that broke off, a damaged package entry).
    auto abandoned = NewMediaFile::create(platform, dir, "part.bin");
    // The file is never committed, so leaving this block destroys it, and its destructor has to
    // remove the temporary file.
    ASSERT_TRUE(abandoned);
    ASSERT_TRUE(abandoned->write("some bytes"));
  }
  // One check for all six cases above: the write and the copy cut off by the limit, the bad name,
  // the missing source, the folder as source and the abandoned file.
  EXPECT_TRUE(test::listDir(dir).empty());
}

TEST(MediaFileWriter, CopiesAreCompleteAcrossChunks) {
  TempDir tmp;
  FakePlatform platform(tmp.path());
  const fs::path dir = *mediaDirectory(platform, MediaKind::Video);
  std::string content;
  // 5 << 19 is 2621440, so the content is a little over 2.5 MiB. It is the running text
  // "0,1,2,...", in which no long stretch repeats, so a chunk that was lost, doubled or swapped
  // would change the result.
  for (int i = 0; content.size() < (5u << 19) + 7; ++i) content += std::to_string(i) + ",";
  test::writeFile(tmp.path() / "clip.mp4", content);
  auto copied = copyToNewFile(platform, dir, "clip.mp4", tmp.path() / "clip.mp4");
  ASSERT_TRUE(copied) << copied.error();
  EXPECT_EQ(test::readFile(*copied), content);
}

TEST(MediaFileWriter, ABatchNamesItsFilesOnlyTogetherAndInOrder) {
  TempDir tmp;
  FakePlatform platform(tmp.path());
  const fs::path images = *mediaDirectory(platform, MediaKind::Image);
  const fs::path videos = *mediaDirectory(platform, MediaKind::Video);
  NewMediaFiles batch;
  // The first and third entries ask for the same name in the same folder, with another folder
  // between them. This tests both the clash of names and the order of the results.
  const std::vector<std::pair<fs::path, std::string>> wanted = {
      {images, "a.png"}, {videos, "b.mp4"}, {images, "a.png"}};
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    auto file = NewMediaFile::create(platform, wanted[i].first, wanted[i].second);
    ASSERT_TRUE(file) << file.error();
    ASSERT_TRUE(file->write("content " + std::to_string(i)));
    // The batch takes over the file by move; from here on its temporary file is the batch's to
    // name or remove.
    ASSERT_TRUE(batch.add(std::move(*file)));
  }
  // Written but not committed: only temporary names.
  EXPECT_EQ(partialNames(images).size(), 2u);
  EXPECT_EQ(test::listDir(images).size(), 2u);
  auto stored = batch.commitAll();
  ASSERT_TRUE(stored) << stored.error();
  ASSERT_EQ(stored->size(), 3u);
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    // Results come in the order of add, not grouped by folder: index 1 is the video although it
    // stands between two images.
    EXPECT_EQ((*stored)[i].parent_path(), wanted[i].first);
    EXPECT_EQ(test::readFile((*stored)[i]), "content " + std::to_string(i));
  }
  // The same name twice takes the next timestamp, as single stores do.
  EXPECT_NE((*stored)[0], (*stored)[2]);
  EXPECT_TRUE(partialNames(images).empty());
  EXPECT_EQ(test::listDir(images).size(), 2u);
}

TEST(MediaFileWriter, ABatchThatFailsOrIsDroppedLeavesNothing) {
  TempDir tmp;
  FakePlatform platform(tmp.path());
  const fs::path dir = *mediaDirectory(platform, MediaKind::Attachment);
  {
    // Dropped before its commit (an import that failed at a later entry).
    NewMediaFiles batch;
    auto file = NewMediaFile::create(platform, dir, "a.pdf");
    ASSERT_TRUE(file && file->write("a") && batch.add(std::move(*file)));
  }
  EXPECT_TRUE(test::listDir(dir).empty());
  // Naming fails at the third file, after two were named: none stays.
  const fs::path videos = *mediaDirectory(platform, MediaKind::Video);
  // This batch is still alive when the last checks run, so the empty folders they find are the
  // work of commitAll, not of the batch's destructor.
  NewMediaFiles batch;
  for (const auto& [folder, name] : {std::pair{dir, "a.pdf"}, {dir, "b.pdf"}, {videos, "c.mp4"}}) {
    auto file = NewMediaFile::create(platform, folder, name);
    ASSERT_TRUE(file && file->write(name) && batch.add(std::move(*file)));
  }
  // Exactly one, so that begin() on the next line exists and is the file of c.mp4.
  ASSERT_EQ(partialNames(videos).size(), 1u);
  // Taking the temporary file away behind the batch's back makes its naming fail. As it was added
  // last, a.pdf and b.pdf have their final names by then and must be taken back.
  fs::remove(videos / *partialNames(videos).begin());
  auto stored = batch.commitAll();
  ASSERT_FALSE(stored);
  EXPECT_EQ(stored.error(), "No such file or directory");
  EXPECT_TRUE(test::listDir(dir).empty());
  EXPECT_TRUE(test::listDir(videos).empty());
}

// Runs `write` in a child process, which it hands a function that kills the
// child (SIGKILL) at once, as the program is killed in the middle of a staging.
void killedWhile(const std::function<void(const std::function<void()>& kill)>& write) {
  const pid_t child = ::fork();
  // A failed ASSERT returns from this helper only; the calling test is marked as failed but goes
  // on.
  ASSERT_GE(child, 0);
  if (child == 0) {
    // SIGKILL cannot be caught, so no destructor runs in the child and an open file is left as it
    // was at that moment.
    const auto kill = [] { ::raise(SIGKILL); };
    write(kill);
    // For callbacks that return without calling `kill` themselves: the child must still die by the
    // signal, or the parent's check fails.
    kill();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Insists on SIGKILL, so a child that crashed or exited in another way is not taken for the
  // intended kill.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST(MediaFileWriter, AKilledWriteLeavesOnlyATemporaryFileWhichTheSweepRemoves) {
  TempDir tmp;
  FakePlatform platform(tmp.path());
  const fs::path images = *mediaDirectory(platform, MediaKind::Image);
  const fs::path videos = *mediaDirectory(platform, MediaKind::Video);
  killedWhile([&](const auto& kill) {
    // `file` must still be in scope when `kill` is called. If the lambda returned first, the
    // destructor would remove the temporary file and nothing would be left to sweep.
    auto file = NewMediaFile::create(platform, images, "photo.png");
    // The result is dropped because a test failure recorded in the child would not reach the
    // parent, which judges by what is on disk.
    if (file) (void)file->write(std::string(50000, 'p'));
    kill();
  });
  killedWhile([&](const auto& kill) {
    auto file = NewMediaFile::create(platform, videos, "clip.mp4");
    if (file) (void)file->write(std::string(70000, 'v'));
    kill();
  });
  // Killed right after a commit: the stored file is whole.
  killedWhile([&](const auto&) { (void)storeNewFile(platform, images, "done.png", "complete"); });
  ASSERT_EQ(partialNames(images).size(), 1u);
  ASSERT_EQ(partialNames(videos).size(), 1u);
  // The time is kT1 again although two children created files before: each child works on its own
  // copy of `platform`, so clock reads in one do not advance the clock of the next.
  const fs::path done = images / (std::string("done_") + test::kT1 + ".png");
  EXPECT_EQ(test::readFile(done), "complete");

  const MediaSweep sweep = sweepPartialMediaFiles(platform);
  // One leftover in images and one in videos; the committed file is not counted and must stay.
  EXPECT_EQ(sweep.removed, 2u);
  EXPECT_TRUE(sweep.failures.empty());
  EXPECT_EQ(test::listDir(images), std::set<std::string>{done.filename().string()});
  EXPECT_TRUE(test::listDir(videos).empty());
}

TEST(MediaFileWriter, TheSweepRemovesOnlyTemporaryNamesInTheMediaFolders) {
  TempDir tmp;
  FakePlatform platform(tmp.path());
  const fs::path data = *platform.appDataDir();
  const fs::path images = *mediaDirectory(platform, MediaKind::Image);
  const fs::path attachments = *mediaDirectory(platform, MediaKind::Attachment);
  // videos/ does not exist yet.
  const std::string partial = ".kp-00112233aabbccdd_.part";
  // Near misses that must survive: names with a timestamp before the extension, one with ".png"
  // after the temporary form, and one that lacks the underscore before ".part".
  const std::set<std::string> kept = {
      "a_1734183456123456700.png",   ".env_1734183456123456700.env",
      "x__1734183456123456700.part", ".kp-00112233aabbccdd_.part.png",
      ".kp-00112233aabbccdd.part",
  };
  for (const auto& name : kept) test::writeFile(images / name, "kept");
  test::writeFile(images / partial, "partial");
  test::writeFile(attachments / ".kp-ffffffffffffffff_.part", "partial");
  // A name of the exact temporary form, but in the data folder itself, so only its place can spare
  // it.
  test::writeFile(data / partial, "outside the media folders");
  fs::create_directory(attachments / ".kp-0000000000000000_.part");  // a folder is never removed

  const MediaSweep sweep = sweepPartialMediaFiles(platform);
  // The two files of the temporary form, one in images and one in attachments. The folder of that
  // form is reported as a failure instead.
  EXPECT_EQ(sweep.removed, 2u);
  ASSERT_EQ(sweep.failures.size(), 1u);
  EXPECT_NE(sweep.failures[0].find(".kp-0000000000000000_.part"), std::string::npos);
  EXPECT_EQ(test::listDir(images), kept);
  EXPECT_EQ(test::listDir(attachments), std::set<std::string>{".kp-0000000000000000_.part"});
  EXPECT_EQ(test::readFile(data / partial), "outside the media folders");
  // The sweep passes over a media folder that is missing, without reporting a failure and without
  // creating it.
  EXPECT_FALSE(fs::exists(data / "videos"));

  // Without a data folder there is nothing to look through; the sweep returns normally with a
  // count of zero.
  platform.failDataDir = true;
  EXPECT_EQ(sweepPartialMediaFiles(platform).removed, 0u);
}

TEST(MediaListing, ListsStoredFilesWithTheirTimesAndTheRunsStart) {
  TempDir tmp;
  FakePlatform platform(tmp.path());
  // The start is given in nanoseconds and answered in milliseconds, cut and not rounded:
  // 1734183456123456700 becomes 1734183456123.
  const Dispatcher empty(mediaListingCommands(1734183456123456700));
  // Before anything was stored: no folders, no files.
  Answer none = empty.dispatch("list_media_files", "{}", platform);
  ASSERT_TRUE(none.ok) << none.body;
  EXPECT_EQ(none.body, R"({"startedAt":1734183456123,"files":[]})");

  const fs::path images = *mediaDirectory(platform, MediaKind::Image);
  const fs::path videos = *mediaDirectory(platform, MediaKind::Video);
  test::writeFile(images / "a_1.png", "a");
  test::writeFile(videos / "v_2.mp4", "v");
  // This file, the folder and the link below must all be missing from the listing, which leaves
  // two entries.
  test::writeFile(images / ".kp-0123456789abcdef_.part", "being written");
  fs::create_directory(images / "folder");
  fs::create_symlink(tmp.path(), images / "link");
  // 2024-12-14 00:00 UTC.
  const std::chrono::sys_time<std::chrono::milliseconds> written{
      std::chrono::milliseconds(1734134400000)};
  // file_clock may count from another epoch than the system clock, so the time has to be converted
  // before it is set.
  fs::last_write_time(images / "a_1.png", std::chrono::file_clock::from_sys(written));

  const Dispatcher listing(mediaListingCommands(0));
  Answer answer = listing.dispatch("list_media_files", "{}", platform);
  ASSERT_TRUE(answer.ok) << answer.body;
  const auto json = nlohmann::json::parse(answer.body);
  std::map<std::string, std::int64_t> files;
  // Keyed by path, so the checks do not depend on the order in which the files are listed.
  for (const auto& file : json["files"]) files[file["path"]] = file["modifiedAt"];
  ASSERT_EQ(files.size(), 2u) << answer.body;
  EXPECT_EQ(files.at((images / "a_1.png").string()), 1734134400000);
  // This file keeps the time at which the test wrote it, so only a lower bound can be checked.
  EXPECT_GT(files.at((videos / "v_2.mp4").string()), 1734134400000);

  platform.failDataDir = true;
  EXPECT_EQ(listing.dispatch("list_media_files", "{}", platform).body,
            "Failed to resolve app data dir: no home folder");
}

}  // namespace
}  // namespace kp

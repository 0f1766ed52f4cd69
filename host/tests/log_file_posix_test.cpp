#include "log_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>

#include "fake_platform.h"
#include "test_files.h"

namespace kp {
namespace {

// Sets the process's time zone for one test and puts the old one back.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZone() {
    if (old_)
      setenv("TZ", old_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

constexpr std::int64_t kMoment = 1734183456123456700;  // 2024-12-14 13:37:36.12 UTC

TEST(LogFile, HostLinesHaveThePagesFormWithTheirSource) {
  TimeZone utc("UTC0");
  EXPECT_EQ(hostLogLine("the media server could not start: no port", kMoment),
            "[2024-12-14 13:37:36] [ERROR] [host] the media server could not start: no port\n");
  // The page writes "[YYYY-MM-DD HH:MM:SS] [ERROR] " + its message; a host
  // line is read the same way, its message starting with its source.
  const std::regex pageForm(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] \[ERROR\] .*\n)");
  EXPECT_TRUE(std::regex_match(hostLogLine("x", kMoment), pageForm));
}

TEST(LogFile, HostLinesUseLocalTime) {
  TimeZone east("CST-8");  // eight hours ahead of UTC
  EXPECT_EQ(hostLogLine("x", kMoment), "[2024-12-14 21:37:36] [ERROR] [host] x\n");
  TimeZone west("XST14");  // fourteen hours behind: the day before
  EXPECT_EQ(hostLogLine("x", kMoment), "[2024-12-13 23:37:36] [ERROR] [host] x\n");
}

TEST(LogFile, FoldersEndInTheStateFolder) {
  const std::filesystem::path named = "/tmp/logs", exe = "/opt/kp/bin",
                              state = "/home/u/.local/state/com.kestrelpad.app";
  struct Case {
    const char* what;
    std::filesystem::path named;
    bool installed;
    std::vector<std::filesystem::path> expected;
  };
  const Case cases[] = {
      {"a build tree", {}, false, {exe, state}},
      {"an installed copy", {}, true, {state}},
      {"a folder named for the log", named, false, {named, state}},
      {"a named folder beats an installed copy's rule", named, true, {named, state}},
      {"the state folder named itself", state, false, {state}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(logFolders(c.named, exe, c.installed, state), c.expected) << c.what;
  // No executable folder found and no state folder: nothing to try.
  EXPECT_EQ(logFolders({}, {}, false, {}), std::vector<std::filesystem::path>{});
}

TEST(LogFile, ALineGoesToTheFirstFolderThatTakesIt) {
  test::TempDir dir;
  const auto fallback = dir.path() / "state";
  std::filesystem::create_directories(fallback);
  // A "folder" that is a file refuses the log as a read-only folder does,
  // also for root, who writes into read-only folders.
  const auto notAFolder = dir.path() / "file";
  test::writeFile(notAFolder, "x");
  // A folder whose log takes no bytes, as on a full disk.
  const auto full = dir.path() / "full";
  std::filesystem::create_directories(full);
  std::filesystem::create_symlink("/dev/full", full / kLogFileName);

  EXPECT_TRUE(appendToLog({notAFolder, full, fallback}, "one\n"));
  EXPECT_TRUE(appendToLog({dir.path() / "missing", fallback}, "two\n"));
  EXPECT_EQ(test::readFile(fallback / kLogFileName), "one\ntwo\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
  // Once the first folder takes lines again, they go there.
  std::filesystem::remove(notAFolder);
  std::filesystem::create_directories(notAFolder);
  EXPECT_TRUE(appendToLog({notAFolder, fallback}, "three\n"));
  EXPECT_EQ(test::readFile(notAFolder / kLogFileName), "three\n");
  EXPECT_EQ(test::readFile(fallback / kLogFileName), "one\ntwo\n");

  EXPECT_FALSE(appendToLog({}, "nowhere\n"));
  EXPECT_FALSE(appendToLog({full, dir.path() / "missing"}, "nowhere\n"));
}

}  // namespace
}  // namespace kp

#include "log_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <regex>
#include <string>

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

}  // namespace
}  // namespace kp

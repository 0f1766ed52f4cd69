/*
 * Checks how a Range header becomes an answer for a media file, and which MIME type a file name
 * gets. A range that can be read is clipped to the file and then to the largest part, and one that
 * starts past the end is unsatisfiable. A header that cannot be read as one byte range falls back
 * to the whole file.
 */
#include "byte_range.h"

#include <gtest/gtest.h>

#include <vector>

#include "media_mime.h"

namespace kp {
namespace {

TEST(ByteRange, AnswersWhatAPlayerAsksFor) {
  constexpr std::uint64_t kSize = 1000;
  // Both ends of a range are inclusive, so a part of 300 bytes from 0 ends at 299, and one from
  // 100 at 399.
  constexpr std::uint64_t kMax = 300;
  struct Case {
    std::optional<std::string_view> header;
    RangeAnswer expected;
  };
  const std::vector<Case> cases = {
      {std::nullopt, WholeFile{}},
      {"bytes=0-99", ByteRange{0, 99}},
      {"bytes=900-", ByteRange{900, 999}},
      {"bytes=0-", ByteRange{0, 299}},          // "the rest" in parts
      {"bytes=100-5000", ByteRange{100, 399}},  // past the end, and capped
      {"bytes=990-5000", ByteRange{990, 999}},
      {"bytes=-10", ByteRange{990, 999}},
      {"bytes=-5000", ByteRange{0, 299}},
      {" bytes=5-9 ", ByteRange{5, 9}},
      {"bytes=1000-", Unsatisfiable{}},
      {"bytes=-0", Unsatisfiable{}},
      {"bytes=0-1,5-9", WholeFile{}},  // several ranges: the whole file instead
      {"items=0-9", WholeFile{}},
      {"bytes=9-5", WholeFile{}},
      {"bytes=a-5", WholeFile{}},
      {"bytes=-", WholeFile{}},
      {"bytes=99999999999999999999-", WholeFile{}},  // too big to read as a number
  };
  for (const auto& c : cases)
    EXPECT_EQ(answerRange(c.header, kSize, kMax), c.expected) << c.header.value_or("(none)");
  // An empty file has no byte 0 to start from.
  EXPECT_EQ(answerRange("bytes=0-", 0, kMax), RangeAnswer(Unsatisfiable{}));
}

// The extension is matched without regard to case, and an unknown or absent one gives the general
// binary type.
TEST(MediaMime, ServesEachMediaKindAsTheWebviewNeedsIt) {
  EXPECT_EQ(mediaMimeFromName("截图.PNG"), "image/png");
  EXPECT_EQ(mediaMimeFromName("a.jpeg"), "image/jpeg");
  EXPECT_EQ(mediaMimeFromName("闸门.mp4"), "video/mp4");
  EXPECT_EQ(mediaMimeFromName("x.webm"), "video/webm");
  EXPECT_EQ(mediaMimeFromName("规范.pdf"), "application/pdf");
  EXPECT_EQ(mediaMimeFromName("archive.zip"), "application/octet-stream");
  EXPECT_EQ(mediaMimeFromName("no-extension"), "application/octet-stream");
}

}  // namespace
}  // namespace kp

#include "names.h"

#include <gtest/gtest.h>

namespace kp {
namespace {

TEST(Names, SplitBothSeparatorsAndLeadingDots) {
  struct Case {
    const char* name;
    const char* base;
    const char* stem;
    const char* ext;
  } cases[] = {
      {"C:\\pictures\\a.b.png", "a.b.png", "a.b", ".png"},
      {"/home/me/photo.PNG", "photo.PNG", "photo", ".PNG"},
      {"dir/sub\\mixed.txt", "mixed.txt", "mixed", ".txt"},
      {"report", "report", "report", ""},
      {".env", ".env", ".env", ".env"},
      {".env.local", ".env.local", ".env", ".local"},
      {"archive.tar.gz", "archive.tar.gz", "archive.tar", ".gz"},
      {"trailing.", "trailing.", "trailing", ""},
      {"folder/", "", "", ""},
      {"", "", "", ""},
      {"名字.图片.jpeg", "名字.图片.jpeg", "名字.图片", ".jpeg"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(baseName(c.name), c.base) << c.name;
    EXPECT_EQ(fileStem(c.name), c.stem) << c.name;
    EXPECT_EQ(dotExtension(c.name), c.ext) << c.name;
  }
}

TEST(Names, TimestampedNames) {
  const std::int64_t t = 1734183456123456700;
  struct Case {
    const char* name;
    const char* stored;
  } cases[] = {
      {"photo.PNG", "photo_1734183456123456700.PNG"},
      {"README", "README_1734183456123456700"},
      {"archive.tar.gz", "archive.tar_1734183456123456700.gz"},
      {".env", ".env_1734183456123456700.env"},
      {"C:\\pictures\\a.b.png", "a.b_1734183456123456700.png"},
      {"../../escape.png", "escape_1734183456123456700.png"},
      {"", "_1734183456123456700"},
  };
  for (const auto& c : cases) EXPECT_EQ(timestampedName(c.name, t), c.stored) << c.name;
  EXPECT_EQ(timestampedName("a.png", 0), "a_0.png");
  EXPECT_EQ(timestampedName("a.png", -5), "a_0.png");  // a clock before 1970
}

// Stored names are names every system keeps as given: a name that Windows
// would refuse, read as a device or store under another name changes as
// little as needed; all others are exactly stem, "_", time and extension.
TEST(Names, TimestampedNamesWindowsCanStore) {
  const std::int64_t t = 1734183456123456700;
  struct Case {
    const char* name;
    const char* stored;
  } cases[] = {
      {"con", "con_1734183456123456700"},
      {"aux.png", "aux_1734183456123456700.png"},
      {"con.x.png", "con_.x_1734183456123456700.png"},
      {"LPT1.tar.gz", "LPT1_.tar_1734183456123456700.gz"},
      {"a:b.png", "a_b_1734183456123456700.png"},
      {"who?<>|*\"\x01.txt", "who________1734183456123456700.txt"},
      {"report.txt ", "report_1734183456123456700.txt"},
      {"notes. ", "notes_1734183456123456700"},
      {"trailing.", "trailing_1734183456123456700"},
      {"截图.png", "截图_1734183456123456700.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(timestampedName(c.name, t), c.stored) << c.name;
}

TEST(Names, LongNamesAreCutToAFileNameAtACharacterBoundary) {
  const std::int64_t t = 1734183456123456700;
  const std::string suffix = "_1734183456123456700.png";
  // 100 three-byte characters: the stem is cut to whole characters.
  std::string chinese;
  for (int i = 0; i < 100; ++i) chinese += "图";
  const std::string stored = timestampedName(chinese + ".png", t);
  EXPECT_LE(stored.size(), kMaxFileNameBytes);
  ASSERT_TRUE(stored.ends_with(suffix)) << stored;
  const std::string stem = stored.substr(0, stored.size() - suffix.size());
  EXPECT_EQ(stem.size() % 3, 0u);
  EXPECT_TRUE(chinese.starts_with(stem));
  EXPECT_GT(stem.size(), kMaxFileNameBytes - suffix.size() - 3);
  // Exactly at the limit nothing changes.
  const std::string fits(kMaxFileNameBytes - suffix.size(), 'a');
  EXPECT_EQ(timestampedName(fits + ".png", t), fits + suffix);
  // A device name that needs its "_" still fits.
  const std::string device = "con." + std::string(300, 'b') + ".png";
  const std::string storedDevice = timestampedName(device, t);
  EXPECT_EQ(storedDevice.size(), kMaxFileNameBytes);
  EXPECT_TRUE(storedDevice.starts_with("con_.bbb")) << storedDevice;
  // An extension alone longer than a name keeps its start.
  const std::string hugeExtension = "." + std::string(400, 'e');
  const std::string storedExtension = timestampedName("x" + hugeExtension, t);
  EXPECT_EQ(storedExtension.size(), kMaxFileNameBytes);
  EXPECT_TRUE(storedExtension.starts_with("_1734183456123456700.eee")) << storedExtension;
}

}  // namespace
}  // namespace kp

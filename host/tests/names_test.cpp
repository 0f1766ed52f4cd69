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

}  // namespace
}  // namespace kp

#include "file_urls.h"

#include <gtest/gtest.h>

#include "path_text.h"
#include "utf8_text.h"

namespace kp {
namespace {

TEST(FileUrls, PercentDecoding) {
  EXPECT_EQ(percentDecode("My%20Pictures"), "My Pictures");
  // Hex digits count in either case, and the result is raw bytes: three escapes make one Chinese
  // character.
  EXPECT_EQ(percentDecode("%e4%B8%AD"), "\xE4\xB8\xAD");
  EXPECT_EQ(percentDecode("100%"), "100%");
  EXPECT_EQ(percentDecode("%zz%4"), "%zz%4");
  // The first percent sign is not followed by two hex digits, so it stays and decoding resumes at
  // the next character, where `%41` gives `A`.
  EXPECT_EQ(percentDecode("%%41"), "%A");
}

TEST(FileUrls, WindowsPaths) {
  struct Case {
    const char* rest;  // the text after "file://"
    const char* path;
  } cases[] = {
      {"/C:/Users/me/My%20Pictures/a.PNG", "C:\\Users\\me\\My Pictures\\a.PNG"},
      {"///d:/x.png", "d:\\x.png"},
      {"C:/x.png", "C:\\x.png"},
      {"//server/share/a.png", "\\\\server\\share\\a.png"},
      {"/tmp/a.png", "\\tmp\\a.png"},
      {"/C:/%E5%9B%BE.png", "C:\\\xE5\x9B\xBE.png"},
      {"/C:/bad%FF.png", "C:\\bad\xEF\xBF\xBD.png"},  // ill-formed UTF-8 replaced
      {"server/share/a%20b.png", "\\\\server\\share\\a b.png"},
      {"localhost/C:/a.png", "C:\\a.png"},
      {"LocalHost/D:/a.png", "D:\\a.png"},
      {"/", "\\"},
      {"a.png", "a.png"},  // no server: relative, which callers refuse
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(windowsPathFromFileUrl(c.rest), c.path) << c.rest;
}

TEST(FileUrls, PosixPathsMustBeAbsolute) {
  EXPECT_EQ(posixPathFromFileUrl("/home/me/My%20Pictures/a.PNG").value(),
            pathFromText("/home/me/My Pictures/a.PNG"));
  EXPECT_EQ(posixPathFromFileUrl("/tmp/%E5%9B%BE.png").value(),
            pathFromText("/tmp/\xE5\x9B\xBE.png"));
  // An empty text, a host name and a drive letter all lack the leading slash. Even `localhost` is
  // refused here, though the Windows conversion accepts it.
  for (const char* rest : {"", "localhost/etc/a.png", "C:/a.png"}) {
    auto path = posixPathFromFileUrl(rest);
    ASSERT_FALSE(path) << rest;
    EXPECT_EQ(path.error(), std::string("not an absolute local path: ") + rest);
  }
}

// A `#` has to be escaped, or it would start the fragment of the URL. A drive path gains the third
// slash and keeps its colon.
TEST(FileUrls, FileUriOfAPath) {
  EXPECT_EQ(fileUriFromPath("/home/me/My Pictures/a#1.png"),
            "file:///home/me/My%20Pictures/a%231.png");
  EXPECT_EQ(fileUriFromPath(pathFromText("/tmp/\xE5\x9B\xBE_~-.x")), "file:///tmp/%E5%9B%BE_~-.x");
  EXPECT_EQ(fileUriFromPath("C:/x y"), "file:///C:/x%20y");
}

TEST(Utf8Text, ChecksAndRepairs) {
  // `firstBad` is a byte offset, not a character count: in `caf\xE9` the bad byte is at 3. No
  // value means the text is valid, and it must then come back unchanged, byte order mark included.
  struct Case {
    std::string text;
    std::optional<std::size_t> firstBad;
    std::string repaired;
  } cases[] = {
      {"plain", std::nullopt, "plain"},
      {"\xEF\xBB\xBF# 标题\r\n", std::nullopt, "\xEF\xBB\xBF# 标题\r\n"},
      {"caf\xE9", 3, "caf\xEF\xBF\xBD"},                                            // Latin-1
      {"\xD6\xD0\xCE\xC4", 0, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // GBK
      {"\xC0\xAF", 0, "\xEF\xBF\xBD\xEF\xBF\xBD"},                                  // overlong "/"
      {"\xED\xA0\x80", 0, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // surrogate
      {"\xF4\x90\x80\x80", 0, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"a\xE4\xB8", 1, "a\xEF\xBF\xBD"},  // cut short: one replacement
      {"\xF0\x9F\x98\x80", std::nullopt, "\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(firstInvalidUtf8(c.text), c.firstBad) << c.text;
    EXPECT_EQ(toValidUtf8(c.text), c.repaired) << c.text;
  }
}

}  // namespace
}  // namespace kp

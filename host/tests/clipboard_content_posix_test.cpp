// The file lists of the X11 and Wayland clipboards: file: addresses of POSIX paths.
#include <gtest/gtest.h>

#include "clipboard_content.h"

namespace kp {
namespace {

namespace fs = std::filesystem;
using Paths = std::vector<fs::path>;

// One function reads both the GNOME form, a line with copy or cut and then addresses, and the
// plain uri-list. The caller does not say which it has, so the verb, comments and empty lines must
// all drop out by themselves.
TEST(CopiedFilePaths, ReadsEveryClipboardFileListForm) {
  struct Case {
    const char* label;
    std::string payload;
    // Escapes are decoded to UTF-8 bytes: %E6%B0%B4 becomes 水 and %20 a space.
    Paths paths;
  } cases[] = {
      {"GNOME copy",
       "copy\nfile:///home/me/a.pdf\nfile:///home/me/b.mp4",
       {"/home/me/a.pdf", "/home/me/b.mp4"}},
      {"GNOME cut (the source is copied all the same)", "cut\nfile:///tmp/x.png\n", {"/tmp/x.png"}},
      {"uri-list with CRLF and a comment",
       "# copied by a file manager\r\nfile:///srv/a.png\r\nfile:///srv/b.png\r\n",
       {"/srv/a.png", "/srv/b.png"}},
      {"percent-escapes and Chinese names",
       "file:///home/me/%E6%B0%B4%E4%BD%8D%20%E8%AE%B0%E5%BD%95.pdf",
       {"/home/me/水位 记录.pdf"}},
      {"localhost and an upper-case scheme", "FILE://localhost/data/a.txt", {"/data/a.txt"}},
      {"file: with one slash", "file:/data/a.txt", {"/data/a.txt"}},
      {"trailing NUL as some owners send it",
       std::string("copy\nfile:///a/b.png\0", 20),
       {"/a/b.png"}},
      {"query and fragment are not part of the path", "file:///a/b.png?x=1#frag", {"/a/b.png"}},
      {"other schemes and other hosts are left out",
       "copy\nsmb://server/share/a.pdf\nhttps://example.com/a.png\nfile://otherhost/a.png\n"
       "trash:///b.png\nfile:///kept.png",
       {"/kept.png"}},
      {"plain words are not files", "copy", {}},
      {"empty lines only", "\r\n\n", {}},
      {"a relative file: address", "file:a.png", {}},
  };
  // An unusable address is left out alone, without spoiling the list: of the five addresses in the
  // row with other schemes and hosts, only /kept.png remains.
  for (const auto& c : cases) EXPECT_EQ(copiedFilePaths(c.payload), c.paths) << c.label;
}

}  // namespace
}  // namespace kp

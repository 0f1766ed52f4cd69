/*
 * Checks the string rules for Windows paths: reserved device names, file names made valid, the
 * extended-length prefix, whether a path lies below a folder, and paths built from address
 * segments. The tests pass only text and expect text or a yes or no back, so the paths in the
 * tables need not exist. Most of the work is in the tables, where near misses stand beside the
 * names they resemble.
 */
#include "windows_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kp {
namespace {

TEST(WindowsPaths, DeviceNames) {
  // A device name counts in any letter case and with any extension, so only the part before the
  // first dot matters, and spaces before that dot do not help. The bytes C2 B9 and C2 B3 are the
  // superscript digits 1 and 3 in UTF-8, which Windows treats like the plain digits after COM and
  // LPT.
  for (const char* name :
       {"CON", "con", "Con.txt", "prn", "AUX.tar.gz", "nul", "NUL .txt", "com1", "COM9.log", "lpt1",
        "LPT0", "conin$", "CONOUT$.x", "COM\xC2\xB9", "lpt\xC2\xB3.txt"})
    EXPECT_TRUE(isReservedDeviceName(name)) << name;
  // Near misses: text before or after the device name, two digits, no digit, or a letter for the
  // digit. C2 B4 is an accent, not a superscript digit, so that name is ordinary.
  for (const char* name : {"", "console", "con_", "con_.txt", "com10", "lpt", "COMA", "xcon",
                           ".con", "nul_1734183456123456700.png", "COM\xC2\xB4", "aux-1.png"})
    EXPECT_FALSE(isReservedDeviceName(name)) << name;
}

// Each refused character becomes one "_", so "<tag>|" turns into "_tag__". Trailing dots and
// spaces are removed in any mixture, and a name with nothing left becomes "_". For a device name
// the "_" goes before the first dot: "CON.x_1.png" becomes "CON_.x_1.png".
TEST(WindowsPaths, SafeFileNames) {
  struct Case {
    const char* name;
    const char* safe;
  } cases[] = {
      // Valid names stay exactly as they are.
      {"photo_1734183456123456700.PNG", "photo_1734183456123456700.PNG"},
      {"截图_1.png", "截图_1.png"},
      {".env_1.env", ".env_1.env"},
      {" leading space", " leading space"},
      {"a. b", "a. b"},
      // Characters Windows refuses in a name.
      {"a:b.png", "a_b.png"},
      {"what?.txt", "what_.txt"},
      {"<tag>|\"q\"*", "_tag___q__"},
      {"back\\slash/slash", "back_slash_slash"},
      {"tab\there\x01", "tab_here_"},
      // Trailing dots and spaces would be dropped by the file system.
      {"a_1.txt ", "a_1.txt"},
      {"a_1. . ", "a_1"},
      {"...", "_"},
      {"", "_"},
      // Device names keep their text, with "_" after the device part.
      {"con", "con_"},
      {"CON.x_1.png", "CON_.x_1.png"},
      {"nul .txt", "nul _.txt"},
      {"lpt\xC2\xB9", "lpt\xC2\xB9_"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(windowsSafeFileName(c.name), c.safe) << c.name;
    // A name that is already safe must come back unchanged, so applying the function twice does no
    // harm: "con" gives "con_", and "con_" stays.
    EXPECT_EQ(windowsSafeFileName(c.safe), c.safe) << "not stable: " << c.safe;
  }
}

// A drive path only gains the prefix and keeps its slashes as written. For a share, the two
// leading backslashes are replaced by the prefix with UNC, so \\server\share\a becomes
// \\?\UNC\server\share\a.
TEST(WindowsPaths, ExtendedLengthForms) {
  struct Case {
    const char* plain;
    const char* extended;
  } cases[] = {
      {"C:\\a\\b.png", "\\\\?\\C:\\a\\b.png"},
      {"d:/a", "\\\\?\\d:/a"},
      {"\\\\server\\share\\a", "\\\\?\\UNC\\server\\share\\a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(extendedLengthForm(c.plain), c.extended) << c.plain;
    // Removing the prefix must give back exactly the plain form, for shares as well as drives.
    EXPECT_EQ(withoutExtendedPrefix(c.extended), std::string(c.plain)) << c.extended;
  }
  // Already extended, devices and relative paths are left alone.
  for (const char* same : {"\\\\?\\C:\\a", "\\\\.\\CON", "relative\\a", "C:relative", "\\rooted"})
    EXPECT_EQ(extendedLengthForm(same), same) << same;
  EXPECT_EQ(withoutExtendedPrefix("C:\\a"), "C:\\a");
}

// Letter case, the kind of slash, doubled separators and the extended prefix on either side make
// no difference. A path is refused when it has a "." or ".." part, or a part Windows would read as
// another name, even if it would end up inside; such a part in the middle counts as much as the
// last one. An empty path or folder is never a match.
TEST(WindowsPaths, StrictlyBelowAFolder) {
  // The table varies this text to get its neighbours: adding "2" gives a folder that merely starts
  // the same, and replacing the first letter with D gives the same path on another drive.
  const std::string images = "C:\\Users\\me\\AppData\\Roaming\\com.kestrelpad.app\\images";
  const std::string share = "\\\\files\\home\\me\\com.kestrelpad.app\\images";
  struct Case {
    std::string path;
    std::string dir;
    bool below;
  } cases[] = {
      {images + "\\a_1.png", images, true},
      {images + "\\sub\\a_1.png", images, true},
      {images + "/a_1.png", images, true},
      {images + "\\\\a_1.png", images, true},
      {"c:\\users\\ME\\appdata\\roaming\\COM.KESTRELPAD.APP\\Images\\a_1.png", images, true},
      {"\\\\?\\" + images + "\\a_1.png", images, true},
      {images + "\\a_1.png", "\\\\?\\" + images, true},
      {images + "\\图片_1.png", images, true},
      {share + "\\a_1.png", share, true},
      {"\\\\?\\UNC\\FILES\\Home\\me\\com.kestrelpad.app\\images\\a_1.png", share, true},
      // The folder itself, its parent and its neighbours.
      {images, images, false},
      {images + "\\", images, false},
      {images + "2\\a_1.png", images, false},
      {"C:\\Users\\me\\AppData\\Roaming\\com.kestrelpad.app\\a_1.png", images, false},
      // Another drive or share.
      {"D" + images.substr(1) + "\\a_1.png", images, false},
      {"\\\\other\\home\\me\\com.kestrelpad.app\\images\\a_1.png", share, false},
      {images + "\\a_1.png", share, false},
      // Climbing, even where it would land inside again.
      {images + "\\..\\..\\secret.txt", images, false},
      {images + "\\sub\\..\\a_1.png", images, false},
      {images + "\\.\\a_1.png", images, false},
      // Names Windows reads as something else.
      {images + "\\a_1.png:hidden", images, false},
      {images + "\\a_1.png.", images, false},
      {images + "\\a_1.png ", images, false},
      {images + "\\con", images, false},
      {images + "\\NUL.png", images, false},
      {images + "\\sub.\\a_1.png", images, false},
      // Relative, rooted without a drive, and device paths.
      {"images\\a_1.png", "images", false},
      {"\\Users\\me\\images\\a_1.png", "\\Users\\me\\images", false},
      {"C:images\\a_1.png", "C:images", false},
      {"\\\\.\\C:\\images\\a_1.png", "\\\\.\\C:\\images", false},
      {"\\\\?\\Volume{0}\\images\\a_1.png", "\\\\?\\Volume{0}\\images", false},
      {"", images, false},
      {images + "\\a_1.png", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(windowsPathStrictlyBelow(c.path, c.dir), c.below) << c.path << " in " << c.dir;
}

// The first segment decides the form: a drive such as "C:" starts a drive path, another name is
// taken as the server of a share and gets two backslashes in front. A drive or server alone is not
// enough. Later segments must be valid names as they stand; a bad one gives nullopt and is not
// repaired, unlike in windowsSafeFileName.
TEST(WindowsPaths, PathsFromAddressSegments) {
  using Segments = std::vector<std::string>;
  struct Case {
    Segments segments;
    std::optional<std::string> path;
  } cases[] = {
      {{"C:", "Users", "me", "图 1_1.png"}, "C:\\Users\\me\\图 1_1.png"},
      {{"d:", "a.png"}, "d:\\a.png"},
      {{"files", "home", "me", "a.png"}, "\\\\files\\home\\me\\a.png"},
      {{}, std::nullopt},
      {{"C:"}, std::nullopt},
      {{"server"}, std::nullopt},
      {{"C:", "a:b"}, std::nullopt},
      {{"C:", "D:", "a.png"}, std::nullopt},
      {{"C:", "images", "a.png."}, std::nullopt},
      {{"C:", "images", "con"}, std::nullopt},
      {{"C:", "images", ".."}, std::nullopt},
      {{"C:", "images", "a?.png"}, std::nullopt},
      {{"?", "C:", "a.png"}, std::nullopt},
      {{".", "C:", "a.png"}, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(windowsPathFromSegments(c.segments), c.path) << testing::PrintToString(c.segments);
}

}  // namespace
}  // namespace kp

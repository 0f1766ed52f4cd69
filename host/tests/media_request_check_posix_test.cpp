/*
 * Checks which request paths for media files are served and which are refused. requestPath builds
 * an address from the token and the percent-encoded file path, and checkMediaRequest answers
 * either with the file's path or with a MediaRefusal. The Media struct lays out real folders,
 * files and links for each test, with some targets outside the media folders. One test covers
 * files that must be served, a table covers requests that must be refused with their exact reason,
 * and the last covers an empty token.
 */
#include "media_request_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "media_dirs.h"
#include "test_files.h"

namespace kp {
namespace {

namespace fs = std::filesystem;
using test::FakePlatform;
using test::TempDir;

constexpr std::string_view kToken = "4f1c2a9be07d4c58a1f3e6b2d9c07a15";

// The address the page builds for a path: every segment encoded as
// encodeURIComponent does, the separators kept.
std::string requestPath(const fs::path& path, std::string_view token = kToken) {
  // Upper-case digits, as encodeURIComponent writes them.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "/" + std::string(token);
  // The unsigned type matters: a byte such as 0xE5 would be negative in a signed char, and the
  // shift below would then index outside kHex.
  for (unsigned char c : path.string()) {
    // The slash is in the kept set, so separators survive. The percent sign is not, so the name
    // a%2fb.txt is sent as a%252fb.txt.
    const bool keep =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
        std::string_view("-_.!~*'()/").find(static_cast<char>(c)) != std::string_view::npos;
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High half first, then low: 0xE5 gives "E" and "5", so the three bytes of 图 become
      // %E5%9B%BE.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// The order of the members matters: `tmp` comes first because the platform and the paths are built
// from it.
struct Media {
  TempDir tmp;
  FakePlatform platform{tmp.path()};
  fs::path images = *mediaDirectory(platform, MediaKind::Image);
  fs::path videos = *mediaDirectory(platform, MediaKind::Video);
  fs::path attachments = *mediaDirectory(platform, MediaKind::Attachment);
  fs::path outside = tmp.path() / "secret.txt";

  Media() {
    test::writeFile(images / "图 1_1.png", "png");
    test::writeFile(videos / "clip_2.mp4", "mp4");
    // Decoding must happen exactly once. A second pass would turn the %2f in this name into a
    // slash and look for another file.
    test::writeFile(attachments / "a%2fb.txt", "literal percent in the name");
    test::writeFile(outside, "secret");
    // The link's own path lies in the images folder; only resolving it shows that the target is
    // outside.
    fs::create_symlink(outside, images / "link.png");
    fs::create_directories(tmp.path() / "elsewhere");
    test::writeFile(tmp.path() / "elsewhere" / "x.png", "x");
    // The same with a folder as target, so here a segment in the middle of the path leads out, not
    // the last one.
    fs::create_directory_symlink(tmp.path() / "elsewhere", images / "dirlink");
    fs::create_directories(*platform.webviewDir());
    test::writeFile(*platform.webviewDir() / "drafts.db", "profile");
  }
};

TEST(MediaRequestCheck, ServesStagedFiles) {
  Media m;
  for (const fs::path& file :
       {m.images / "图 1_1.png", m.videos / "clip_2.mp4", m.attachments / "a%2fb.txt"}) {
    auto checked = checkMediaRequest(requestPath(file), kToken, m.platform);
    ASSERT_TRUE(std::holds_alternative<fs::path>(checked)) << requestPath(file);
    // The answer is the resolved path, so it is compared with the canonical form and not with the
    // path as requested.
    EXPECT_EQ(std::get<fs::path>(checked), fs::canonical(file));
  }
}

TEST(MediaRequestCheck, AttacksAreRefused) {
  Media m;
  // Cuts off the slash and the 32 characters of the token, 33 in all. What remains is the encoded
  // folder path with its leading slash, which the cases below put behind tokens of their own.
  const std::string images = requestPath(m.images).substr(kToken.size() + 1);
  const std::string staged = requestPath(m.images / "图 1_1.png");
  struct Case {
    std::string what;
    std::string path;
    MediaRefusal expected;
  };
  // Malformed is expected only where a percent escape itself is broken, as in "%zz" or "%4". An
  // escape that decodes but yields something not allowed, such as %00 or %2F, is Forbidden.
  // Several cases point at a file that would be served under its plain address, so only the form
  // of the path can be the reason for refusing it.
  const std::vector<Case> attacks = {
      {"no token", requestPath(m.images / "图 1_1.png").substr(kToken.size() + 1),
       MediaRefusal::Forbidden},
      {"wrong token", requestPath(m.images / "图 1_1.png", "4f1c2a9be07d4c58a1f3e6b2d9c07a16"),
       MediaRefusal::Forbidden},
      {"token prefix", requestPath(m.images / "图 1_1.png", kToken.substr(0, 31)),
       MediaRefusal::Forbidden},
      {"token and more", "/" + std::string(kToken) + "x" + images + "/%E5%9B%BE%201_1.png",
       MediaRefusal::Forbidden},
      {"token only", "/" + std::string(kToken), MediaRefusal::Forbidden},
      {"token and slash", "/" + std::string(kToken) + "/", MediaRefusal::Forbidden},
      {"file outside", requestPath(m.outside), MediaRefusal::Forbidden},
      {"system file", requestPath("/etc/passwd"), MediaRefusal::Forbidden},
      {"dot-dot", requestPath(m.images / ".." / ".." / "secret.txt"), MediaRefusal::Forbidden},
      {"encoded dot-dot", "/" + std::string(kToken) + images + "/%2E%2E/%2e%2e/secret.txt",
       MediaRefusal::Forbidden},
      {"dot", requestPath(m.images / "." / "图 1_1.png"), MediaRefusal::Forbidden},
      // Each segment is one name even where the path would stay inside.
      {"dot-dot back inside", requestPath(m.images / ".." / "images" / "图 1_1.png"),
       MediaRefusal::Forbidden},
      {"encoded dot-dot back inside",
       "/" + std::string(kToken) + images + "/%2e%2E/images/%E5%9B%BE%201_1.png",
       MediaRefusal::Forbidden},
      {"encoded slash inside", "/" + std::string(kToken) + images + "%2F%E5%9B%BE%201_1.png",
       MediaRefusal::Forbidden},
      {"encoded backslash inside",
       "/" + std::string(kToken) + images + "/sub%5C..%5C%E5%9B%BE%201_1.png",
       MediaRefusal::Forbidden},
      {"empty segment", "/" + std::string(kToken) + images + "//link.png", MediaRefusal::Forbidden},
      {"link to a file outside", requestPath(m.images / "link.png"), MediaRefusal::Forbidden},
      {"link to a folder outside", requestPath(m.images / "dirlink" / "x.png"),
       MediaRefusal::Forbidden},
      {"encoded slash", "/" + std::string(kToken) + images + "%2F..%2F..%2Fsecret.txt",
       MediaRefusal::Forbidden},
      {"encoded lower-case slash", "/" + std::string(kToken) + images + "/..%2f..%2fsecret.txt",
       MediaRefusal::Forbidden},
      {"encoded backslash", "/" + std::string(kToken) + images + "/..%5C..%5Csecret.txt",
       MediaRefusal::Forbidden},
      {"encoded lower-case backslash", "/" + std::string(kToken) + images + "/..%5c..%5csecret.txt",
       MediaRefusal::Forbidden},
      {"NUL byte", staged + "%00.txt", MediaRefusal::Forbidden},
      {"the media folder itself", requestPath(m.images), MediaRefusal::Forbidden},
      {"the webview profile", requestPath(*m.platform.webviewDir() / "drafts.db"),
       MediaRefusal::Forbidden},
      {"broken escape", staged + "%zz", MediaRefusal::Malformed},
      {"cut escape", staged + "%4", MediaRefusal::Malformed},
  };
  for (const auto& attack : attacks) {
    auto checked = checkMediaRequest(attack.path, kToken, m.platform);
    // Has to stop the test on failure, since std::get below throws if the variant holds a path.
    ASSERT_TRUE(std::holds_alternative<MediaRefusal>(checked))
        << attack.what << ": " << attack.path << " was served";
    EXPECT_EQ(std::get<MediaRefusal>(checked), attack.expected) << attack.what;
  }
}

TEST(MediaRequestCheck, NothingIsServedWithoutAToken) {
  Media m;
  // Both the token in the address and the expected one are empty, so a plain comparison would find
  // them equal; the request must be refused all the same.
  const std::string path = requestPath(m.images / "图 1_1.png", "");
  EXPECT_TRUE(std::holds_alternative<MediaRefusal>(checkMediaRequest(path, "", m.platform)));
}

}  // namespace
}  // namespace kp

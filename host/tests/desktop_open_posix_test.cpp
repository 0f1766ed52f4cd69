#include "desktop_open.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fake_platform.h"
#include "test_files.h"

namespace kp {
namespace {

namespace fs = std::filesystem;

TEST(DesktopOpen, CommandLineFilesBecomeAbsolutePaths) {
  struct Case {
    std::vector<const char*> args;
    bool automation;
    std::vector<fs::path> files;
  } cases[] = {
      {{}, false, {}},
      {{"--automation"}, true, {}},
      {{"笔记.md"}, false, {"/home/me/docs/笔记.md"}},
      {{"../a b.md", "--automation"}, true, {"/home/me/a b.md"}},
      {{"/tmp/x.md", "./y.md"}, false, {"/tmp/x.md", "/home/me/docs/y.md"}},
      // Toolkit options are not files; after "--" everything is a file.
      {{"--display=:1", "-v", "--", "-dash.md", "--automation"},
       false,
       {"/home/me/docs/-dash.md", "/home/me/docs/--automation"}},
      {{"file:///srv/%E7%AC%94%E8%AE%B0%201.md"}, false, {"/srv/笔记 1.md"}},
      {{""}, false, {}},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv = {"kestrelpad"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    auto parsed = parseLaunchArguments(static_cast<int>(argv.size()), argv.data(), "/home/me/docs");
    EXPECT_EQ(parsed.automation, c.automation) << (c.args.empty() ? "" : c.args[0]);
    EXPECT_EQ(parsed.files, c.files) << (c.args.empty() ? "" : c.args[0]);
  }
}

TEST(DesktopOpen, HandoverCarriesAnyPathTheStartupIdAndTheActivationToken) {
  const Handover cases[] = {
      {"", {}, ""},
      {"launcher-42_TIME1234", {"/home/me/笔记.md"}, ""},
      {"", {"/home/me/笔记.md"}, "gnome-shell/kestrelpad/1234-0-host_TIME5678"},
      {"x11-id_TIME1", {"/a.md"}, "d4f7c1e2-wayland-token"},
      {"", {"/a/line\nbreak.md", "/b/space s.md", "/c/\xff\xfe-not-utf8.md"}, ""},
  };
  for (const auto& h : cases) EXPECT_EQ(decodeHandover(encodeHandover(h)), h) << h.startupId;
}

TEST(DesktopOpen, BrokenHandoversGiveOnlyWholeAbsolutePaths) {
  using namespace std::string_literals;
  struct Case {
    std::string message;
    Handover expected;
  } cases[] = {
      {"", {"", {}, ""}},
      {"id\0token\0/a.md\0/b.m"s, {"id", {"/a.md"}, "token"}},  // cut short
      {"id\0tok"s, {"id", {}, ""}},                             // cut in the token
      {"id\0\0relative.md\0\0/c.md\0"s, {"id", {"/c.md"}, ""}},
      {"id-without-end"s, {"", {}, ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeHandover(c.message), c.expected);
}

TEST(DesktopOpen, TheWindowIsPresentedWithTheIdItsDisplayUnderstands) {
  struct Case {
    Handover handover;
    bool wayland;
    std::string expected;
  } cases[] = {
      {{"x11-id_TIME1", {}, "wayland-token"}, true, "wayland-token"},
      {{"x11-id_TIME1", {}, "wayland-token"}, false, "x11-id_TIME1"},
      // a launcher that put its token in the startup id only
      {{"token-as-startup-id", {}, ""}, true, "token-as-startup-id"},
      {{"", {}, "wayland-token"}, false, ""},
      {{"", {}, ""}, true, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(activationIdFor(c.handover, c.wayland), c.expected)
        << c.handover.startupId << " / " << c.handover.activationToken << " wayland " << c.wayland;
}

TEST(DesktopOpen, EventPayloadHoldsTheTextOrWhyItCannotBeOpened) {
  test::TempDir tmp;
  const auto text = tmp.path() / "巡查 记录.md";
  test::writeFile(text, "# 大坝巡查\n\n- [ ] 闸门\n");
  const auto picture = tmp.path() / "photo.md";
  test::writeFile(picture, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  const auto folder = tmp.path() / "folder.md";
  fs::create_directory(folder);

  auto payload = [](const fs::path& p) { return nlohmann::json::parse(openFileEventPayload(p)); };

  auto opened = payload(text);
  EXPECT_EQ(opened["path"], text.string());
  EXPECT_EQ(opened["content"], "# 大坝巡查\n\n- [ ] 闸门\n");
  EXPECT_FALSE(opened.contains("error"));

  struct Refused {
    fs::path path;
    const char* cause;
  } refused[] = {
      {picture, "stream did not contain valid UTF-8 (invalid byte at offset 0)"},
      {folder, ""},
      {tmp.path() / "missing.md", ""},
  };
  for (const auto& r : refused) {
    auto p = payload(r.path);
    EXPECT_EQ(p["path"], r.path.string());
    EXPECT_FALSE(p.contains("content")) << r.path;
    ASSERT_TRUE(p.contains("error")) << r.path;
    const std::string error = p["error"];
    EXPECT_TRUE(error.starts_with("Failed to read file: ")) << error;
    EXPECT_NE(error.find(r.cause), std::string::npos) << error;
  }
}

TEST(DesktopOpen, ANameThatIsNotUtf8StillGivesAPayload) {
  test::TempDir tmp;
  const auto odd = tmp.path() / "caf\xe9.md";
  test::writeFile(odd, "text");
  auto p = nlohmann::json::parse(openFileEventPayload(odd));
  EXPECT_EQ(p["content"], "text");
  EXPECT_NE(p["path"].get<std::string>().find("caf\xef\xbf\xbd.md"), std::string::npos);
}

}  // namespace
}  // namespace kp

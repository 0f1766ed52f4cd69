/*
 * Calls Dispatcher::dispatch with a command name, a JSON body and a FakePlatform, then compares
 * the ok flag and the exact text of the Answer. One test uses a made-up command to pin down
 * argument decoding and its error wording; the others take commandTable() and check folder
 * reporting and log appending. Each test builds its own TempDir first, because the platform's
 * folders are derived from its path. Answers are compared as text, so key order and spacing count
 * as well as values.
 */
#include "dispatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fake_platform.h"

namespace kp {
namespace {

using test::FakePlatform;
using test::TempDir;

// A row that answers with its own decoded arguments, which lets a test see what the decoder made
// of the body.
CommandRow echoCommand() {
  return {"echo_args",
          {{"name", ArgType::String}, {"media", ArgType::MediaList}},
          [](const Args& args, Platform&) -> CommandResult {
            // The expected text lists name before media, the order of insertion here; an object
            // sorted by key would put media first and fail the comparison.
            OrderedJson out = OrderedJson::object();
            out["name"] = args.str("name");
            OrderedJson list = OrderedJson::array();
            for (const auto& m : args.media("media")) {
              OrderedJson item = OrderedJson::object();
              item["id"] = m.id;
              item["kind"] = m.kind;
              item["name"] = m.name;
              // An optional that is absent and one given as null both come out as null, so the key
              // is present in every item.
              item["mime"] = m.mime ? OrderedJson(*m.mime) : OrderedJson(nullptr);
              item["sourcePath"] = m.sourcePath ? OrderedJson(*m.sourcePath) : OrderedJson(nullptr);
              list.push_back(item);
            }
            out["media"] = list;
            return out;
          }};
}

TEST(Dispatch, ChannelErrorsAndDecoding) {
  TempDir dir;
  FakePlatform platform(dir.path());
  Dispatcher d({echoCommand()});
  // A failed row expects plain text, not JSON. Names match by exact case, and the error repeats
  // the caller's spelling: Echo_Args is not found although echo_args exists.
  struct Case {
    const char* name;
    const char* body;
    bool ok;
    const char* expected;
  } cases[] = {
      {"Echo_Args", "{}", false, "Command Echo_Args not found"},
      {"nope", "", false, "Command nope not found"},
      {"echo_args", "{\"media\":[]}", false, "command echo_args missing required key name"},
      {"echo_args", "{\"name\":\"a\"}", false, "command echo_args missing required key media"},
      {"echo_args", "{\"name\":5,\"media\":[]}", false,
       "invalid args `name` for command `echo_args`: invalid type: integer `5`, expected a string"},
      {"echo_args", "{\"name\":\"a\",\"media\":[{\"id\":\"x\",\"kind\":\"image\"}]}", false,
       "invalid args `media` for command `echo_args`: missing field `name` at element 0"},
      {"echo_args", "{\"name\":\"a\",\"media\":{}}", false,
       "invalid args `media` for command `echo_args`: invalid type: map, expected a sequence"},
      // Unknown keys are ignored; array elements and object elements both decode.
      {"echo_args",
       "{\"extra\":1,\"name\":\"n\",\"media\":[[\"i\",\"video\",\"v.mp4\",null,\"/p\"],"
       "{\"kind\":\"image\",\"name\":\"a.png\",\"id\":\"j\",\"other\":true}]}",
       true,
       "{\"name\":\"n\",\"media\":[{\"id\":\"i\",\"kind\":\"video\",\"name\":\"v.mp4\",\"mime\":"
       "null,"
       "\"sourcePath\":\"/p\"},{\"id\":\"j\",\"kind\":\"image\",\"name\":\"a.png\",\"mime\":null,"
       "\"sourcePath\":null}]}"},
  };
  // In the last row the array element is read by position as id, kind, name, mime, sourcePath, so
  // "/p" lands in sourcePath. The object element is read by key, in whatever order the keys come.
  for (const auto& c : cases) {
    Answer a = d.dispatch(c.name, c.body, platform);
    // EXPECT lets the remaining rows run after a mismatch; the streamed name and body tell which
    // row failed.
    EXPECT_EQ(a.ok, c.ok) << c.name << " " << c.body;
    EXPECT_EQ(a.body, c.expected) << c.body;
  }
}

TEST(Dispatch, CommandsWithoutArgumentsAcceptAnyBody) {
  TempDir dir;
  FakePlatform platform(dir.path());
  Dispatcher d(commandTable());
  for (const char* body : {"", "{}", "null", "{\"x\":1}"}) {
    Answer a = d.dispatch("get_data_dirs", body, platform);
    ASSERT_TRUE(a.ok) << body << a.body;
    auto root = (dir.path() / "data" / "com.kestrelpad.app").string();
    // dump() quotes and escapes the path as JSON, so the comparison holds whatever characters the
    // temporary folder's path contains.
    EXPECT_EQ(a.body, "{\"dataDir\":" + nlohmann::json(root).dump() +
                          ",\"webviewDir\":" + nlohmann::json(root + "/webview").dump() + "}");
  }
  // Nothing is created by reporting the folders.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "data"));
  // Only the webview folder fails at this point, so its message is the one reported.
  platform.failLocalDir = true;
  EXPECT_EQ(d.dispatch("get_data_dirs", "", platform).body,
            "Failed to resolve app local data dir: no local folder");
  // failLocalDir is still set, so both lookups would fail now; expecting the data dir message pins
  // down which failure wins.
  platform.failDataDir = true;
  EXPECT_EQ(d.dispatch("get_data_dirs", "", platform).body,
            "Failed to resolve app data dir: no home folder");
}

// Binary mode keeps line ends as they are on disk. A file that cannot be opened gives an empty
// string.
std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(LogToFile, AppendsUnchangedAndNeverFails) {
  TempDir dir;
  FakePlatform platform(dir.path());
  auto readonly = dir.path() / "ro";
  auto writable = dir.path() / "rw";
  std::filesystem::create_directories(readonly);
  std::filesystem::create_directories(writable);
  std::filesystem::permissions(
      readonly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  Dispatcher d(commandTable());
  auto log = writable / "kestrelpad.log.txt";

  // The same Dispatcher serves the whole test while this list changes, so the command has to ask
  // the platform for its folders on each call.
  platform.logDirList = {writable};
  EXPECT_EQ(d.dispatch("log_to_file", R"({"message":"[x] [ERROR] 打开链接失败\n"})", platform).body,
            "null");
  EXPECT_EQ(d.dispatch("log_to_file", R"({"message":"no newline"})", platform).body, "null");
  EXPECT_EQ(d.dispatch("log_to_file", R"({"message":"+more\n"})", platform).body, "null");
  // Messages are joined with nothing added between them: the second has no line end, so "+more"
  // continues its line.
  EXPECT_EQ(readAll(log), "[x] [ERROR] 打开链接失败\nno newline+more\n");

  // Deleted while running: the next call creates it again.
  std::filesystem::remove(log);
  d.dispatch("log_to_file", R"({"message":"again"})", platform);
  EXPECT_EQ(readAll(log), "again");

  // An unwritable folder answers null too (root may write anyway; skip the file check then).
  platform.logDirList = {readonly};
  EXPECT_EQ(d.dispatch("log_to_file", R"({"message":"lost"})", platform).body, "null");
  platform.logDirList = {dir.path() / "missing"};
  EXPECT_EQ(d.dispatch("log_to_file", R"({"message":"lost"})", platform).body, "null");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

}  // namespace
}  // namespace kp

// The middleware as the app meets it: the real executable on a free port, real HTTP.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "middleware_process.h"

namespace kpmw_test {
namespace {

using nlohmann::json;

// Both passwords are placed between single quotes in a shell command or could be, so they must not
// contain a single quote themselves.
const char* const kZhangPassword = "zhang-pass-1";
const char* const kLiPassword = "li-pass-2";

// Gets the hash the way an operator would, by piping the password into the executable under test.
// The hash therefore always fits the format that this build accepts, and no fixed hash has to be
// kept in the test. If the pipe cannot be opened, the result is empty.
std::string hash_with_binary(const std::string& password) {
  std::string command = "printf '%s\\n' '" + password + "' | '" KPMW_BINARY "' --hash-password";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[256];
  while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
  if (pipe) pclose(pipe);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// Two engineers: zhang with a plain password in the config, li with a hash made by
// --hash-password; two public projects and a private one each.
json test_config() {
  // The canal project leaves out privately_owned on purpose: the project list test expects it to
  // come back as 0, so a missing value has to mean public. The order of the projects matters too,
  // because that test compares the lists in order.
  return {{"accounts",
           {{{"username", "zhang"}, {"password", kZhangPassword}, {"real_name", "张工"}},
            {{"username", "li"},
             {"password_hash", hash_with_binary(kLiPassword)},
             {"real_name", "李工"}}}},
          {"projects",
           {{{"identify", "dam"}, {"name", "大坝工程"}, {"privately_owned", 0}},
            {{"identify", "canal"}, {"name", "渠道工程"}},
            {{"identify", "zhang-private"},
             {"name", "张工的笔记"},
             {"privately_owned", 1},
             {"owner", "zhang"}},
            {{"identify", "li-private"},
             {"name", "李工的笔记"},
             {"privately_owned", 1},
             {"owner", "li"}}}}};
}

// Gives each test its own folder, configuration and running server, since GoogleTest builds a new
// fixture object for every test. Tests that need other options stop the server and call start()
// again, which reuses the same data directory and configuration.
class Middleware : public ::testing::Test {
 protected:
  void SetUp() override {
    config_ = dir_.write("config.json", test_config().dump());
    start();
  }

  // Call server_->stop() before calling this a second time. The new process is started before the
  // assignment destroys the old object, so otherwise two servers would run on one data directory.
  // Port 0 lets the system pick a free port, which means that the base URL changes with every
  // start.
  void start(std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--port", "0", "--data-dir", data_dir(), "--config", config_};
    args.insert(args.end(), extra.begin(), extra.end());
    server_ = std::make_unique<MiddlewareProcess>(args);
    ASSERT_TRUE(server_->started());
  }

  std::string data_dir() const { return dir_.path() + "/data"; }
  // Maps a served URL to the file on disk by its last segment: a URL ending in /files/ab.png
  // becomes files/ab.png under the data directory. This lets tests compare the stored bytes
  // without going through the server.
  std::string stored_path(const std::string& url) const {
    return data_dir() + "/files/" + url.substr(url.rfind('/') + 1);
  }
  const MiddlewareProcess& server() const { return *server_; }

  // The file part goes ahead of book_identify, so the server receives the content before it learns
  // which project it belongs to. Refusals that depend on the project are thus tested with the file
  // already sent.
  Reply upload(const std::string& kind, const std::string& token, const std::string& book,
               const std::string& file_name, const std::string& data,
               const std::string& type = "application/octet-stream") {
    return post_form(server_->api() + "/upload/" + kind,
                     {{"file", data, file_name, type}, {"book_identify", book, "", ""}}, token);
  }

  // Builds a note that passes every field check, so a test that changes one field knows which one
  // caused the refusal. Whether it is accepted still depends on type and book fitting together.
  json note(const std::string& type, const std::string& book, const std::string& body) {
    return {{"project", "某水库"},
            {"category", "site_issue"},
            {"tags", {"渗漏", "灌浆"}},
            {"body", body},
            {"type", type},
            {"book_identify", book}};
  }

  // Members are destroyed in reverse order, so the server is killed before its folder is removed.
  // Keep dir_ declared ahead of server_.
  TempDir dir_;
  std::string config_;
  std::unique_ptr<MiddlewareProcess> server_;
};

// Bytes that are a PNG to anyone who sniffs them, with every byte value after the
// header so that no transfer step may treat the content as text.
std::string png_bytes(size_t size) {
  std::string data = "\x89PNG\r\n\x1a\n";
  // The explicit length is needed because the literal starts with a zero byte, which would
  // otherwise end the string at once.
  data += std::string("\0\0\0\rIHDR", 8);
  // 131 is odd, so 256 consecutive positions give 256 different bytes. The header takes 16 bytes,
  // so the first one made here is (16 * 131 + 7) % 256 = 55. A size below 16 still returns the
  // full header.
  for (size_t i = data.size(); i < size; ++i) data += static_cast<char>((i * 131 + 7) % 256);
  return data;
}

// Failures are reported in the envelope and not in the HTTP status: a wrong password is still
// status 200, with code 1001, null data and a message. An unknown user gets the same code as a
// wrong password, so the code does not tell which of the two was wrong.
TEST_F(Middleware, SignInAcceptsOnlyTheRightPassword) {
  struct Case {
    std::string username, password;
    int code;
    std::string real_name;
  };
  const Case cases[] = {
      {"zhang", kZhangPassword, 0, "张工"},  // plain password from the config
      {"li", kLiPassword, 0, "李工"},        // hashed password from the config
      {"zhang", kLiPassword, 1001, ""},      // someone else's password
      {"zhang", "", 1001, ""},               // empty password
      {"wang", kZhangPassword, 1001, ""},    // no such user
      {"ZHANG", kZhangPassword, 1001, ""},   // user names are exact
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.username + " / " + c.password);
    auto reply = post_json(server().api() + "/auth/login",
                           {{"username", c.username}, {"password", c.password}});
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.code(), c.code);
    auto data = reply.json()["data"];
    if (c.code == 0) {
      EXPECT_EQ(data["token"].get<std::string>().size(), 64u);
      EXPECT_EQ(data["user"]["username"], c.username);
      EXPECT_EQ(data["user"]["real_name"], c.real_name);
    } else {
      EXPECT_TRUE(data.is_null()) << reply.body;
      EXPECT_FALSE(reply.json()["message"].get<std::string>().empty());
    }
  }
  // A body that is not the expected JSON is refused, not a crash.
  for (const std::string body : {"", "not json", "[]", R"({"username":1,"password":"x"})"}) {
    // "[]" and the last body are valid JSON, so parsing alone does not catch them; the server has
    // to check the shape and the field types as well.
    auto reply =
        request("POST", server().api() + "/auth/login", {"Content-Type: application/json"}, body);
    EXPECT_EQ(reply.code(), 400) << body;
  }
}

// Checks what counts as a valid Authorization header, then that neither the token nor the password
// can be found in the database files.
TEST_F(Middleware, SessionAnswersByTokenState) {
  std::string token = sign_in(server(), "zhang", kZhangPassword);
  ASSERT_FALSE(token.empty());
  std::string other = sign_in(server(), "zhang", kZhangPassword);
  ASSERT_NE(token, other);  // each sign-in has its own token

  std::string flipped = token;
  // Replaces one character by a different one whatever it was: 'a' becomes 'b', anything else
  // becomes 'a'. The length stays the same, so only the comparison of the content can refuse it.
  flipped[10] = flipped[10] == 'a' ? 'b' : 'a';
  struct Case {
    std::string label;
    std::vector<std::string> headers;
    int code;
  };
  const Case cases[] = {
      {"valid token", {"Authorization: Bearer " + token}, 0},
      {"scheme in other case", {"Authorization: bearer " + token}, 0},
      {"second token", {"Authorization: Bearer " + other}, 0},
      {"one digit changed", {"Authorization: Bearer " + flipped}, 401},
      {"made-up token", {"Authorization: Bearer 0123"}, 401},
      {"no header", {}, 401},
      {"empty bearer", {"Authorization: Bearer "}, 401},
      {"other scheme", {"Authorization: Basic " + token}, 401},
  };
  for (const auto& c : cases) {
    auto reply = request("GET", server().api() + "/auth/session", c.headers);
    EXPECT_EQ(reply.status, 200) << c.label;
    EXPECT_EQ(reply.code(), c.code) << c.label;
  }
  // The database holds no token in the clear.
  std::string database = read_file(data_dir() + "/middleware.sqlite3") +
                         read_file(data_dir() + "/middleware.sqlite3-wal");
  // The database runs in WAL mode, where recent commits stay in the -wal file until a checkpoint
  // copies them over. Searching the main file alone could miss the row that was just written.
  EXPECT_EQ(database.find(token), std::string::npos);
  EXPECT_EQ(database.find(kZhangPassword), std::string::npos);
}

// Restarts the server with a lifetime of one second, shows that the token works at first, and then
// polls until it is refused.
TEST_F(Middleware, TokenExpiresAfterItsLifetime) {
  server_->stop(SIGTERM);
  start({"--token-ttl", "1"});
  std::string token = sign_in(server(), "li", kLiPassword);
  ASSERT_FALSE(token.empty());
  EXPECT_EQ(get_with_token(server().api() + "/auth/session", token).code(), 0);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int code = 0;
  // Polling ends as soon as the token is refused, so the test does not depend on the exact moment;
  // the deadline only bounds a run in which the token never expires.
  while (code != 401 && std::chrono::steady_clock::now() < deadline) {
    code = get_with_token(server().api() + "/auth/session", token).code();
    if (code != 401) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(code, 401);
  // Every guarded request now answers 401 inside a success status, as the app expects.
  auto projects = get_with_token(server().api() + "/projects", token);
  EXPECT_EQ(projects.status, 200);
  EXPECT_EQ(projects.code(), 401);
  EXPECT_EQ(upload("image", token, "dam", "a.png", png_bytes(100)).code(), 401);
  EXPECT_EQ(post_json(server().api() + "/notes", note("publish", "dam", "x"), token).code(), 401);
}

TEST_F(Middleware, ProjectsArePublicOnesAndOwnPrivateOnes) {
  struct Case {
    std::string user, password;
    std::vector<std::pair<std::string, int>> books;  // identify, privately_owned
  };
  const Case cases[] = {
      {"zhang", kZhangPassword, {{"dam", 0}, {"canal", 0}, {"zhang-private", 1}}},
      {"li", kLiPassword, {{"dam", 0}, {"canal", 0}, {"li-private", 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    auto reply =
        get_with_token(server().api() + "/projects", sign_in(server(), c.user, c.password));
    ASSERT_EQ(reply.code(), 0);
    std::vector<std::pair<std::string, int>> books;
    // The parsed answer needs a name. Looping straight over reply.json()["data"]["books"] would
    // iterate inside a temporary that is already destroyed, because only the final reference would
    // be kept, not the object that owns it.
    const json answer = reply.json();
    for (const auto& book : answer["data"]["books"]) {
      books.emplace_back(book["identify"], book["privately_owned"]);
      EXPECT_FALSE(book["name"].get<std::string>().empty());
    }
    // Comparing vectors checks the order as well as the content: the projects must come in the
    // order of the configuration, with the user's own private one last.
    EXPECT_EQ(books, c.books);
  }
}

// Follows each file through upload, disk and download, and checks that the bytes are identical at
// every stop. It then covers range requests and file names that must not be served.
TEST_F(Middleware, UploadsAreStoredAndServedBackUnchanged) {
  std::string token = sign_in(server(), "zhang", kZhangPassword);
  // The literal is split after \x20 because the f of ftypisom is a hexadecimal digit and would be
  // read as part of the escape. These 12 bytes replace the first 12 of the PNG data, so the total
  // stays 300000.
  std::string video = std::string(
                          "\0\0\0\x20"
                          "ftypisom",
                          12) +
                      png_bytes(300000).substr(12);
  struct Case {
    std::string kind, book, file_name, data, served_type;
  };
  const Case cases[] = {
      {"image", "dam", "截图 1.png", png_bytes(70000), "image/png"},
      {"image", "zhang-private", "photo.PNG", png_bytes(20), "image/png"},
      {"attachment", "canal", "计算书.pdf", "%PDF-1.4\n" + png_bytes(5000).substr(9),
       "application/pdf"},
      {"attachment", "dam", "clip.mp4", video, "video/mp4"},
      {"attachment", "dam", "page.html", "<script>alert(1)</script>", "application/octet-stream"},
      {"attachment", "dam", "../../escape", "a name that is a path", "text/plain"},
      {"attachment", "dam", "empty.txt", "", "text/plain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind + " " + c.file_name);
    // Every file is declared as image/png, whatever it is. The cases with another served_type
    // therefore show that the server does not simply repeat the type the client claimed.
    auto reply = upload(c.kind, token, c.book, c.file_name, c.data, "image/png");
    ASSERT_EQ(reply.code(), 0) << reply.body;
    std::string url = reply.json()["data"]["url"];
    ASSERT_EQ(url.rfind(server().base() + "/files/", 0), 0u) << url;
    // The stored name is generated, never taken from the client.
    std::string stored = url.substr(url.rfind('/') + 1);
    EXPECT_EQ(stored.find(".."), std::string::npos);
    EXPECT_EQ(read_file(stored_path(url)), c.data);

    auto served = request("GET", url, {"Origin: kestrelpad://localhost"});
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.body, c.data);
    // Only the start is compared, so a parameter such as a charset may follow the type.
    EXPECT_EQ(served.headers["content-type"].rfind(c.served_type, 0), 0u)
        << served.headers["content-type"];
    EXPECT_EQ(served.headers["x-content-type-options"], "nosniff");
    EXPECT_EQ(served.headers["access-control-allow-origin"], "kestrelpad://localhost");
  }

  // A video is played by ranges.
  auto first = upload("attachment", token, "dam", "v.mp4", video);
  std::string url = first.json()["data"]["url"];
  auto part = request("GET", url, {"Range: bytes=1000-1999"});
  EXPECT_EQ(part.status, 206);
  // Both ends of a byte range are inclusive: 1000-1999 is 1000 bytes, and the header gives the
  // full length of 300000 after the slash.
  EXPECT_EQ(part.body, video.substr(1000, 1000));
  EXPECT_EQ(part.headers["content-range"], "bytes 1000-1999/" + std::to_string(video.size()));

  for (const std::string missing :
       {"/files/00000000000000000000000000000000.png", "/files/..%2Fmiddleware.sqlite3",
        "/files/lock", "/files/middleware.sqlite3"}) {
    // The encoded slash keeps "..%2Fmiddleware.sqlite3" a single path segment, so curl sends it as
    // written instead of resolving the dots. The database and lock names must not be reachable
    // under /files/ either.
    auto reply = request("GET", server().base() + missing);
    EXPECT_TRUE(reply.status == 404 || reply.status == 400) << missing << ": " << reply.status;
  }
}

// Another user's private project is answered with 404, exactly like one that does not exist, so
// the answer does not reveal that it is there. The made-up token has the usual 64 characters, so
// its length alone does not give it away.
TEST_F(Middleware, UploadsAreRefusedWithoutRightsOrParts) {
  std::string zhang = sign_in(server(), "zhang", kZhangPassword);
  const std::string png = png_bytes(1000);
  struct Case {
    std::string label, kind, token, book;
    std::vector<Part> parts;  // empty: the usual file and book_identify
    int code;
  };
  const Case cases[] = {
      {"no token", "image", "", "dam", {}, 401},
      {"wrong token", "attachment", std::string(64, 'a'), "dam", {}, 401},
      {"unknown project", "image", zhang, "nowhere", {}, 404},
      {"someone else's private project", "attachment", zhang, "li-private", {}, 404},
      {"no book_identify", "image", zhang, "", {{"file", png, "a.png", "image/png"}}, 400},
      {"no file", "image", zhang, "", {{"book_identify", "dam", "", ""}}, 400},
  };
  for (const auto& c : cases) {
    // Cases without parts of their own get a complete, valid form, so that only the token or the
    // project can be the cause of the refusal.
    auto parts = c.parts.empty() ? std::vector<Part>{{"file", png, "a.png", "image/png"},
                                                     {"book_identify", c.book, "", ""}}
                                 : c.parts;
    auto reply = post_form(server().api() + "/upload/" + c.kind, parts, c.token);
    EXPECT_EQ(reply.status, 200) << c.label;
    EXPECT_EQ(reply.code(), c.code) << c.label << ": " << reply.body;
  }
  auto not_form = request("POST", server().api() + "/upload/image",
                          {"Authorization: Bearer " + zhang, "Content-Type: application/json"},
                          R"({"file":"x"})");
  EXPECT_EQ(not_form.code(), 400);
  // Nothing refused was written.
  EXPECT_TRUE(std::filesystem::is_empty(data_dir() + "/files"));
}

TEST_F(Middleware, UploadAboveTheLimitIsRefusedAndLeavesNothing) {
  server_->stop(SIGTERM);
  start({"--max-upload-mb", "1"});
  std::string token = sign_in(server(), "zhang", kZhangPassword);
  // The limit of 1 MB is 1 << 20 = 1048576 bytes, so this file is one byte too long.
  auto big = upload("attachment", token, "dam", "big.bin", std::string((1 << 20) + 1, 'x'));
  EXPECT_EQ(big.code(), 413);
  // is_empty counts dot files as well, so a partly written upload left behind would fail here too.
  EXPECT_TRUE(std::filesystem::is_empty(data_dir() + "/files"));
  // 900000 bytes stay below the limit even with the multipart headers around them, and show that
  // the refusal before did not stop later uploads.
  auto fits = upload("attachment", token, "dam", "fits.bin", std::string(900000, 'y'));
  EXPECT_EQ(fits.code(), 0);
}

TEST_F(Middleware, LargeUploadArrivesWhole) {
  std::string token = sign_in(server(), "li", kLiPassword);
  // 48u << 20 is 50331648 bytes, far more than the other tests send, so the content has to pass
  // through many reads and writes.
  std::string data = png_bytes(48u << 20);
  auto reply = upload("attachment", token, "canal", "big.mp4", data, "video/mp4");
  ASSERT_EQ(reply.code(), 0);
  std::string url = reply.json()["data"]["url"];
  // EXPECT_TRUE on the comparison, because EXPECT_EQ would print both contents on a mismatch.
  EXPECT_TRUE(read_file(stored_path(url)) == data);
  EXPECT_TRUE(request("GET", url).body == data);
}

// Sends one note per rule and then reads the list back, which shows that the refused ones left no
// record. Malformed fields give 400, a type that does not fit the user's visible project gives
// 403, and a project the user cannot see gives 404.
TEST_F(Middleware, NotesAreCheckedBeforeTheyAreKept) {
  std::string zhang = sign_in(server(), "zhang", kZhangPassword);
  // with and without each change one key of a note that would be accepted, so the expected 400 can
  // only come from that key.
  auto with = [&](const char* key, json value) {
    json body = note("publish", "dam", "正文");
    body[key] = std::move(value);
    return body;
  };
  auto without = [&](const char* key) {
    json body = note("publish", "dam", "正文");
    body.erase(key);
    return body;
  };
  struct Case {
    std::string label;
    json body;
    int code;
  };
  const Case cases[] = {
      {"publish into a public project", note("publish", "dam", "正文"), 0},
      {"private into own private project", note("private", "zhang-private", "私"), 0},
      {"no tags, empty project name", with("tags", json::array()), 0},
      {"private into a public project", note("private", "dam", "x"), 403},
      {"publish into a private project", note("publish", "zhang-private", "x"), 403},
      {"private into another's project", note("private", "li-private", "x"), 404},
      {"unknown project", note("publish", "nowhere", "x"), 404},
      {"empty book_identify", with("book_identify", ""), 400},
      {"unknown type", with("type", "draft"), 400},
      {"unknown category", with("category", "gossip"), 400},
      {"tags not an array", with("tags", "渗漏"), 400},
      {"a tag not a string", with("tags", json::array({"渗漏", 3})), 400},
      {"body not a string", with("body", json::array()), 400},
      {"project missing", without("project"), 400},
      {"body missing", without("body"), 400},
      {"not an object", json::array({1, 2}), 400},
  };
  std::set<int64_t> ids;
  for (const auto& c : cases) {
    auto reply = post_json(server().api() + "/notes", c.body, zhang);
    EXPECT_EQ(reply.status, 200) << c.label;
    EXPECT_EQ(reply.code(), c.code) << c.label << ": " << reply.body;
    if (c.code == 0) {
      ids.insert(reply.json()["data"]["id"].get<int64_t>());
    } else {
      EXPECT_FALSE(reply.json()["message"].get<std::string>().empty()) << c.label;
    }
  }
  EXPECT_EQ(post_json(server().api() + "/notes", note("publish", "dam", "x"), "").code(), 401);

  // The notes kept are exactly the accepted ones, as they were sent.
  auto listed = get_with_token(server().api() + "/notes", zhang).json()["data"]["notes"];
  std::set<int64_t> kept;
  for (const auto& n : listed) kept.insert(n["id"].get<int64_t>());
  // Equal sets prove both directions: no accepted note is missing and no refused one was stored.
  EXPECT_EQ(kept, ids);
  // The note accepted last has no tags. If the list ran from oldest to newest, it would stand at
  // the back and this check would fail, so the line also pins the order.
  EXPECT_EQ(listed.back()["tags"], json({"渗漏", "灌浆"}));
  EXPECT_EQ(listed.back()["project"], "某水库");
  // Another user sees none of them in their own list.
  auto li = sign_in(server(), "li", kLiPassword);
  EXPECT_TRUE(get_with_token(server().api() + "/notes", li).json()["data"]["notes"].empty());
}

TEST_F(Middleware, CorsAnswersOnlyTheAppsOrigin) {
  struct Case {
    std::string origin;
    bool allowed;
  };
  const Case cases[] = {
      {"kestrelpad://localhost", true},
      {"http://kestrelpad.localhost", true},  // the Windows shell's page
      {"http://evil.example", false},
      {"http://localhost", false},
      {"null", false},
      {"kestrelpad://localhost.evil", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.origin);
    auto preflight = request("OPTIONS", server().api() + "/upload/image",
                             {"Origin: " + c.origin, "Access-Control-Request-Method: POST",
                              "Access-Control-Request-Headers: authorization"});
    // No token is sent, so an allowed origin must get its header even on an answer whose code is
    // 401; otherwise the page could not read that code.
    auto reply = request("GET", server().api() + "/auth/session", {"Origin: " + c.origin});
    if (c.allowed) {
      EXPECT_EQ(preflight.status, 204);
      EXPECT_EQ(preflight.headers["access-control-allow-origin"], c.origin);
      EXPECT_NE(preflight.headers["access-control-allow-headers"].find("Authorization"),
                std::string::npos);
      EXPECT_NE(preflight.headers["access-control-allow-methods"].find("POST"), std::string::npos);
      EXPECT_EQ(reply.headers["access-control-allow-origin"], c.origin);
    } else {
      EXPECT_EQ(preflight.status, 403);
      // count is used because indexing the map would insert an empty entry for a missing header.
      EXPECT_EQ(preflight.headers.count("access-control-allow-origin"), 0u);
      EXPECT_EQ(reply.headers.count("access-control-allow-origin"), 0u);
    }
    EXPECT_EQ(preflight.headers.count("access-control-allow-credentials"), 0u);
  }
  // Another origin can be allowed from the command line, besides the app's.
  server_->stop(SIGTERM);
  // The option adds to the built-in origins and does not replace them, which is why the loop below
  // tries the app's origin again.
  start({"--allow-origin", "http://127.0.0.1:5173"});
  for (const std::string origin : {"http://127.0.0.1:5173", "kestrelpad://localhost"}) {
    auto preflight = request("OPTIONS", server().api() + "/notes",
                             {"Origin: " + origin, "Access-Control-Request-Method: POST"});
    EXPECT_EQ(preflight.headers["access-control-allow-origin"], origin);
  }
}

// Kills the server with SIGKILL, which it cannot catch, so whatever is found after the restart
// must already have been stored when the requests were answered.
TEST_F(Middleware, EverythingSurvivesAKillAndRestart) {
  std::string token = sign_in(server(), "zhang", kZhangPassword);
  std::string picture = png_bytes(123456);
  auto uploaded = upload("image", token, "dam", "p.png", picture);
  ASSERT_EQ(uploaded.code(), 0);
  std::string url = uploaded.json()["data"]["url"];
  auto posted =
      post_json(server().api() + "/notes", note("publish", "dam", "![](" + url + ")"), token);
  ASSERT_EQ(posted.code(), 0);
  int64_t id = posted.json()["data"]["id"];

  int status = server_->stop(SIGKILL);
  // Confirms that the signal ended the process and that it had not exited on its own before.
  ASSERT_TRUE(WIFSIGNALED(status));
  // What a crash in the middle of a later upload would leave behind.
  std::ofstream(data_dir() + "/files/.part-0123456789abcdef0123456789abcdef.png") << "half";
  // The leftover file had to be in place before this start, because the check further down expects
  // the new process to have removed it.
  start();

  EXPECT_EQ(get_with_token(server().api() + "/auth/session", token).code(), 0);
  auto notes = get_with_token(server().api() + "/notes", token).json()["data"]["notes"];
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0]["id"], id);
  // The note keeps the URL with the old port, as it was sent; the server does not rewrite the
  // text.
  EXPECT_EQ(notes[0]["body"], "![](" + url + ")");
  // The new process listens on another port; the file is under the same path.
  EXPECT_EQ(request("GET", server().base() + url.substr(url.find("/files/"))).body, picture);
  EXPECT_FALSE(
      std::filesystem::exists(data_dir() + "/files/.part-0123456789abcdef0123456789abcdef.png"));

  // A clean stop by SIGTERM ends with status 0.
  status = server_->stop(SIGTERM);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(MiddlewareConfig, FaultyConfigurationStopsTheStart) {
  // All entries but the first are valid JSON, so refusing them takes a check of the values:
  // missing or conflicting credentials, a user name given twice, a private project without a known
  // owner, a flag of the wrong type, a project without identify.
  const std::string cases[] = {
      "not json",
      R"({"accounts":[{"username":"a"}]})",
      R"({"accounts":[{"username":"a","password":"x","password_hash":"$argon2id$v=19$x"}]})",
      R"({"accounts":[{"username":"a","password_hash":"plain-text"}]})",
      R"({"accounts":[{"username":"a","password":"x"},{"username":"a","password":"y"}]})",
      R"({"projects":[{"identify":"p","privately_owned":1}]})",
      R"({"projects":[{"identify":"p","privately_owned":1,"owner":"nobody"}]})",
      R"({"projects":[{"identify":"p","privately_owned":"yes"}]})",
      R"({"projects":[{"name":"no identity"}]})",
  };
  for (const auto& config : cases) {
    TempDir dir;
    MiddlewareProcess server({"--port", "0", "--data-dir", dir.path() + "/data", "--config",
                              dir.write("config.json", config)});
    EXPECT_FALSE(server.started()) << config;
    // The constructor has seen the end of the output but not collected the process, so this call
    // returns its real exit status. A server that was still running would be ended by the signal
    // instead and fail the WIFEXITED check.
    int status = server.stop(SIGKILL);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << config;
  }
}

// Without --config, a start on an empty data directory creates a demo account and prints its
// password ahead of the "listening on" line, which is as far as output() reaches.
TEST(MiddlewareDemo, FirstStartPrintsAWorkingPasswordOnce) {
  TempDir dir;
  const std::vector<std::string> args{"--port", "0", "--data-dir", dir.path() + "/data"};
  std::string password;
  {
    MiddlewareProcess server(args);
    ASSERT_TRUE(server.started());
    for (const auto& line : server.output()) {
      // "demo password: " has 15 characters, so the rest of the line is the password.
      if (line.rfind("demo password: ", 0) == 0) password = line.substr(15);
    }
    // Also guards the search further down: an empty password would be found in every line.
    ASSERT_GE(password.size(), 16u);
    std::string token = sign_in(server, "demo", password);
    ASSERT_FALSE(token.empty());
    auto books = get_with_token(server.api() + "/projects", token).json()["data"]["books"];
    ASSERT_FALSE(books.empty());
    EXPECT_EQ(books[0]["privately_owned"], 0);
    EXPECT_TRUE(sign_in(server, "demo", "demo").empty());
  }
  // A second start keeps the account and prints no password.
  MiddlewareProcess again(args);
  ASSERT_TRUE(again.started());
  for (const auto& line : again.output()) EXPECT_EQ(line.find(password), std::string::npos);
  EXPECT_FALSE(sign_in(again, "demo", password).empty());

  // Another data directory gets another random password.
  TempDir other;
  MiddlewareProcess fresh({"--port", "0", "--data-dir", other.path()});
  ASSERT_TRUE(fresh.started());
  EXPECT_TRUE(sign_in(fresh, "demo", password).empty());
}

// Publishes a note full of markup and reads the page without a token. Everything typed by the user
// must appear as text, while an image that was uploaded here becomes a real picture.
TEST_F(Middleware, NotesPageShowsPublicNotesAsEscapedText) {
  std::string token = sign_in(server(), "zhang", kZhangPassword);
  auto picture = upload("image", token, "dam", "p.png", png_bytes(2000));
  std::string url = picture.json()["data"]["url"];
  std::string name = url.substr(url.rfind('/') + 1);
  std::string body = "<script>alert('x')</script> & \"quotes\"\n![](" + url +
                     ")\n![](http://elsewhere.example/tracker.png)";
  json published = note("publish", "dam", body);
  // The braces make this an array with one string, not a plain string, so the note still passes
  // the check on tags.
  published["tags"] = {"<b>tag</b>"};
  published["project"] = "<img src=x onerror=alert(1)>";
  ASSERT_EQ(post_json(server().api() + "/notes", published, token).code(), 0);
  ASSERT_EQ(
      post_json(server().api() + "/notes", note("private", "zhang-private", "secret plan"), token)
          .code(),
      0);

  auto page = request("GET", server().base() + "/");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.headers["content-type"], "text/html; charset=utf-8");
  const std::string& html = page.body;
  EXPECT_NE(html.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;quotes&quot;"),
            std::string::npos);
  // Nothing on the whole page may open a script element, so this also fails if the page gets a
  // script of its own.
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("<b>tag"), std::string::npos);
  EXPECT_EQ(html.find("<img src=x"), std::string::npos);
  // The absolute URL in the note becomes a path without host or port, so it still works after a
  // restart on another port. The alt text is the uploaded file's original name, since the note
  // left the brackets empty.
  EXPECT_NE(html.find("<img src=\"/files/" + name + "\" alt=\"p.png\""), std::string::npos);
  // An image from another host must not become a picture, so opening the page does not make the
  // browser contact that host.
  EXPECT_EQ(html.find("<img src=\"http://elsewhere"), std::string::npos);
  EXPECT_NE(html.find("张工"), std::string::npos);
  EXPECT_NE(html.find("现场问题"), std::string::npos);
  // Private notes are not shown to whoever opens the page.
  EXPECT_EQ(html.find("secret plan"), std::string::npos);
  EXPECT_NE(page.headers["content-security-policy"].find("default-src 'none'"), std::string::npos);
}

}  // namespace
}  // namespace kpmw_test

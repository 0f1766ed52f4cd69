/*
 * Exercises the commands that load, store and clear the sign-in token, against a fake platform
 * whose secret store can be made unreachable. A stored token goes to that store or, failing that,
 * into memory that belongs to the command table. Building a second table on the same platform
 * therefore stands for a new run of the program.
 */
#include "sign_in_token.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fake_platform.h"

namespace kp {
namespace {

using test::FakePlatform;
using test::TempDir;

// One run of the program: its own folder, platform and command table. The members depend on this
// order, as the platform takes the folder's path.
struct TokenCommands {
  TempDir dir;
  FakePlatform platform{dir.path()};
  Dispatcher dispatcher{signInTokenCommands()};

  nlohmann::json run(std::string_view name, std::string_view body = "{}") {
    Answer answer = dispatcher.dispatch(name, body, platform);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and do not
    // compile in a function that returns one.
    EXPECT_TRUE(answer.ok) << name << ": " << answer.body;
    return nlohmann::json::parse(answer.body);
  }
};

TEST(SignInToken, KeptInTheSecretStoreAcrossRuns) {
  TokenCommands c;
  EXPECT_EQ(c.run("load_sign_in_token"),
            nlohmann::json::parse(R"({"token":null,"persistent":true})"));
  EXPECT_EQ(c.run("store_sign_in_token", R"({"token":"tok-1"})"),
            nlohmann::json::parse(R"({"persistent":true})"));
  EXPECT_EQ(c.platform.secrets.entries.at(std::string(kSignInTokenKey)), "tok-1");

  // A new run (a fresh table) reads it back from the store.
  Dispatcher nextRun{signInTokenCommands()};
  Answer loaded = nextRun.dispatch("load_sign_in_token", "{}", c.platform);
  EXPECT_EQ(nlohmann::json::parse(loaded.body),
            nlohmann::json::parse(R"({"token":"tok-1","persistent":true})"));

  EXPECT_TRUE(c.run("clear_sign_in_token").is_null());
  // Clearing removes the entry itself, so a later load reports null.
  EXPECT_TRUE(c.platform.secrets.entries.empty());
  EXPECT_TRUE(c.run("load_sign_in_token")["token"].is_null());
}

TEST(SignInToken, WithoutASecretStoreTheTokenLastsForThisRunOnly) {
  TokenCommands c;
  // From here on "persistent" is false in the answers, which tells the caller that the token will
  // not outlast this run.
  c.platform.secrets.unreachable = true;
  EXPECT_EQ(c.run("load_sign_in_token"),
            nlohmann::json::parse(R"({"token":null,"persistent":false})"));
  EXPECT_EQ(c.run("store_sign_in_token", R"({"token":"tok-2"})"),
            nlohmann::json::parse(R"({"persistent":false})"));
  EXPECT_EQ(c.run("load_sign_in_token"),
            nlohmann::json::parse(R"({"token":"tok-2","persistent":false})"));

  // The next run starts signed out: nothing was written anywhere.
  Dispatcher nextRun{signInTokenCommands()};
  Answer loaded = nextRun.dispatch("load_sign_in_token", "{}", c.platform);
  EXPECT_TRUE(nlohmann::json::parse(loaded.body)["token"].is_null());

  // Signing out never fails and forgets the in-memory token.
  EXPECT_TRUE(c.run("clear_sign_in_token").is_null());
  EXPECT_TRUE(c.run("load_sign_in_token")["token"].is_null());
}

// The token kept in memory while the store was away must not hide a newer one that reached the
// store.
TEST(SignInToken, AStoreThatComesBackReplacesTheInMemoryToken) {
  TokenCommands c;
  c.platform.secrets.unreachable = true;
  c.run("store_sign_in_token", R"({"token":"old"})");
  c.platform.secrets.unreachable = false;
  EXPECT_EQ(c.run("store_sign_in_token", R"({"token":"new"})")["persistent"], true);
  EXPECT_EQ(c.run("load_sign_in_token")["token"], "new");
}

TEST(SignInToken, RefusesAnEmptyOrMissingToken) {
  TokenCommands c;
  // An empty token, a missing one and a number are all refused, and none of them leaves an entry
  // in the store.
  for (std::string_view body : {R"({"token":""})", R"({})", R"({"token":5})"}) {
    Answer answer = c.dispatcher.dispatch("store_sign_in_token", body, c.platform);
    EXPECT_FALSE(answer.ok) << body;
    EXPECT_TRUE(c.platform.secrets.entries.empty());
  }
}

}  // namespace
}  // namespace kp

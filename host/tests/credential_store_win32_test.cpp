#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <wincred.h>

#include <string>

#include "win32/credential_store.h"

namespace kp::shell::win32 {
namespace {

// A prefix of the tests' own: the program's entries are never touched.
class CredentialStoreTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const char* key : {"token", "其他", "long"}) (void)store.erase(key);
  }
  CredentialStore store{"com.kestrelpad.app.tests/"};
};

TEST_F(CredentialStoreTest, StoresOverwritesAndClears) {
  auto missing = store.lookup("token");
  ASSERT_TRUE(missing) << missing.error();
  EXPECT_FALSE(missing->has_value());

  const std::string secrets[] = {
      "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJl",
      "令牌：渠岚录🔑",             // Chinese and a character outside the BMP
      std::string("a\0b\xff", 4),  // any bytes, NUL included
      std::string(CredentialStore::kMaxSecretBytes, 'x'),  // the longest one entry holds
  };
  for (const auto& secret : secrets) {
    SCOPED_TRACE(secret.substr(0, 40));
    auto stored = store.store("token", "渠岚录 (KestrelPad) sign-in token", secret);
    ASSERT_TRUE(stored) << stored.error();
    auto found = store.lookup("token");
    ASSERT_TRUE(found) << found.error();
    ASSERT_TRUE(found->has_value());
    EXPECT_EQ(**found, secret);  // the last store wins
  }

  // Keys are separate entries, Chinese keys included.
  ASSERT_TRUE(store.store("其他", "other", "second"));
  EXPECT_EQ(store.lookup("token")->value(), secrets[3]);
  EXPECT_EQ(store.lookup("其他")->value(), "second");

  ASSERT_TRUE(store.erase("token"));
  EXPECT_FALSE(store.lookup("token")->has_value());
  EXPECT_EQ(store.lookup("其他")->value(), "second");
  // Removing what is not there succeeds, also twice.
  EXPECT_TRUE(store.erase("token"));
  EXPECT_TRUE(store.erase("never stored"));
}

TEST_F(CredentialStoreTest, ASecretTooLongForOneEntryIsRefusedAndTheOldOneRemoved) {
  ASSERT_TRUE(store.store("long", "label", "earlier secret"));
  auto refused =
      store.store("long", "label", std::string(CredentialStore::kMaxSecretBytes + 1, 'y'));
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("2561 bytes"), std::string::npos) << refused.error();
  // The earlier secret is not read back as if it were the current one.
  auto found = store.lookup("long");
  ASSERT_TRUE(found) << found.error();
  EXPECT_FALSE(found->has_value());
}

TEST_F(CredentialStoreTest, TheLabelIsTheEntrysComment) {
  // A label longer than the Credential Manager shows is cut, not refused.
  ASSERT_TRUE(store.store("token", std::string(600, 'L'), "s"));
  ASSERT_TRUE(store.store("token", "渠岚录 (KestrelPad) sign-in token", "s"));
  CREDENTIALW* found = nullptr;
  ASSERT_TRUE(CredReadW(L"com.kestrelpad.app.tests/token", CRED_TYPE_GENERIC, 0, &found));
  EXPECT_EQ(std::wstring(found->Comment), L"渠岚录 (KestrelPad) sign-in token");
  EXPECT_EQ(found->Persist, static_cast<DWORD>(CRED_PERSIST_LOCAL_MACHINE));
  CredFree(found);
}

}  // namespace
}  // namespace kp::shell::win32

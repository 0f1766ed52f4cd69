// The secret store on Windows: the user's Credential Manager. Each key is one
// generic credential kept on this machine for this user (not roaming to other
// machines), named by the program's prefix and the key; the label is the
// entry's comment, which the Credential Manager shows.
#pragma once

#include <string>

#include "secret_store.h"

namespace kp::shell::win32 {

class CredentialStore : public SecretStore {
 public:
  // The largest secret one credential holds (CRED_MAX_CREDENTIAL_BLOB_SIZE).
  static constexpr std::size_t kMaxSecretBytes = 5 * 512;

  // Entries are named `prefix` + key; tests use a prefix of their own so that
  // they never touch the program's entries.
  explicit CredentialStore(std::string prefix = "com.kestrelpad.app/")
      : prefix_(std::move(prefix)) {}

  Outcome<std::optional<std::string>> lookup(std::string_view key) override;
  // A secret longer than kMaxSecretBytes is refused, and an entry stored
  // earlier under the key is removed: it no longer holds the current secret.
  Status store(std::string_view key, std::string_view label, std::string_view secret) override;
  Status erase(std::string_view key) override;

 private:
  std::wstring targetName(std::string_view key) const;

  std::string prefix_;
};

}  // namespace kp::shell::win32

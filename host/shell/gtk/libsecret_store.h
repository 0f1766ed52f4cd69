// The secret store on Linux: the desktop's Secret Service (GNOME Keyring,
// KWallet) through libsecret.
#pragma once

#include <chrono>

#include "secret_store.h"

namespace kp::shell::gtk {

class LibsecretStore : public SecretStore {
 public:
  // A service that never answers (a keyring waiting for an unlock prompt
  // nobody sees) is given up after `limit`.
  explicit LibsecretStore(std::chrono::milliseconds limit = std::chrono::seconds(10))
      : limit_(limit) {}

  Outcome<std::optional<std::string>> lookup(std::string_view key) override;
  Status store(std::string_view key, std::string_view label, std::string_view secret) override;
  Status erase(std::string_view key) override;

 private:
  std::chrono::milliseconds limit_;
};

}  // namespace kp::shell::gtk

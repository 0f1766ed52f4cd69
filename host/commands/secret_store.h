// The system's store for credentials (Secret Service on Linux, the credential
// manager on Windows), as the commands see it: one secret per key.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "outcome.h"

namespace kp {

class SecretStore {
 public:
  virtual ~SecretStore() = default;

  // nullopt when nothing is stored under `key`; a Failure when the store
  // cannot be reached (no service, locked and not unlocked, time-out).
  virtual Outcome<std::optional<std::string>> lookup(std::string_view key) = 0;
  // `label` is what the user sees for the entry in the system's key manager.
  virtual Status store(std::string_view key, std::string_view label, std::string_view secret) = 0;
  // Removing a key that is not there succeeds.
  virtual Status erase(std::string_view key) = 0;
};

// A platform without a credential store: every call fails.
class NoSecretStore : public SecretStore {
 public:
  Outcome<std::optional<std::string>> lookup(std::string_view) override { return unavailable(); }
  Status store(std::string_view, std::string_view, std::string_view) override {
    return unavailable();
  }
  Status erase(std::string_view) override { return unavailable(); }

 private:
  static Failure unavailable() { return Failure{"no secret store on this system"}; }
};

}  // namespace kp

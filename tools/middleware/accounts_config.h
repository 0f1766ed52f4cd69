// Accounts and projects: read from the JSON configuration file, or a demo account made
// once for an empty data directory.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "outcome.h"
#include "store.h"

namespace kpmw {

struct AccountEntry {
  std::string username;
  std::optional<std::string> password;       // plain text, hashed before it is stored
  std::optional<std::string> password_hash;  // an Argon2 hash string
  std::string real_name;
};

struct ProjectEntry {
  std::string identify;
  std::string name;
  bool privately_owned = false;
  std::optional<std::string> owner;  // required for a private project
};

struct AccountsConfig {
  std::vector<AccountEntry> accounts;
  std::vector<ProjectEntry> projects;
};

// Parses and checks the file; the failure names the first thing wrong in it.
kp::Outcome<AccountsConfig> load_accounts_config(const std::string& path);
kp::Outcome<AccountsConfig> parse_accounts_config(const std::string& text);

// Creates or updates every listed account and project in one transaction. A plain
// password that already matches the stored hash is not hashed again.
kp::Status apply_accounts_config(Store& store, const AccountsConfig& config);

struct DemoAccount {
  std::string username;
  std::string password;
};

// On a database without accounts: makes the demo account with a random password, a
// public and a private project, and returns the credentials (shown once, never stored
// in the clear). Otherwise nothing.
kp::Outcome<std::optional<DemoAccount>> ensure_demo_account(Store& store);

}  // namespace kpmw

/*
 * Turns the JSON configuration into checked account and project entries and writes them to the
 * store. Loading reads the file and hands its text to the parser, which stops at the first error,
 * so nothing reaches the store from a configuration that is wrong further down. Accounts are
 * handled before projects in parsing and in applying, because a project's owner must be one of the
 * accounts. Separately, a store that has no accounts can be given a demo account with two
 * projects.
 */
#include "accounts_config.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "secrets.h"

namespace kpmw {

namespace {

using nlohmann::json;

// A missing key, another type and an empty string give the same message. The type is tested before
// the value is fetched, since get throws on a mismatch.
kp::Outcome<std::string> required_string(const json& object, const char* key,
                                         const std::string& where) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string() || it->get<std::string>().empty()) {
    return kp::Failure{where + ": \"" + key + "\" must be a non-empty string"};
  }
  return it->get<std::string>();
}

// The outer result tells whether the value is valid, the inner one whether it is there. A null
// counts as absent, but an empty string counts as present and is left to the caller to judge.
kp::Outcome<std::optional<std::string>> optional_string(const json& object, const char* key,
                                                        const std::string& where) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::optional<std::string>{};
  if (!it->is_string()) return kp::Failure{where + ": \"" + key + "\" must be a string"};
  return std::optional<std::string>{it->get<std::string>()};
}

// Keys it does not know are ignored, so a misspelled optional key goes unreported.
kp::Outcome<AccountEntry> parse_account(const json& item, size_t index) {
  const std::string where = "accounts[" + std::to_string(index) + "]";
  if (!item.is_object()) return kp::Failure{where + " must be an object"};
  auto username = required_string(item, "username", where);
  if (!username) return kp::Failure{username.error()};
  auto password = optional_string(item, "password", where);
  if (!password) return kp::Failure{password.error()};
  auto hash = optional_string(item, "password_hash", where);
  if (!hash) return kp::Failure{hash.error()};
  auto real_name = optional_string(item, "real_name", where);
  if (!real_name) return kp::Failure{real_name.error()};
  // Equal means both or neither. A null password next to a real hash passes, because null was read
  // as absent.
  if (password->has_value() == hash->has_value()) {
    return kp::Failure{where + ": give exactly one of \"password\" and \"password_hash\""};
  }
  if (password->has_value() && (*password)->empty()) {
    return kp::Failure{where + ": \"password\" must not be empty"};
  }
  if (hash->has_value() && !looks_like_password_hash(**hash)) {
    return kp::Failure{where +
                       ": \"password_hash\" must be an Argon2 hash as printed by "
                       "--hash-password"};
  }
  return AccountEntry{*username, *password, *hash, real_name->value_or("")};
}

// Needs the complete set of account names, since owners are looked up in it.
kp::Outcome<ProjectEntry> parse_project(const json& item, size_t index,
                                        const std::set<std::string>& usernames) {
  const std::string where = "projects[" + std::to_string(index) + "]";
  if (!item.is_object()) return kp::Failure{where + " must be an object"};
  auto identify = required_string(item, "identify", where);
  if (!identify) return kp::Failure{identify.error()};
  auto name = optional_string(item, "name", where);
  if (!name) return kp::Failure{name.error()};
  auto owner = optional_string(item, "owner", where);
  if (!owner) return kp::Failure{owner.error()};
  bool privately_owned = false;
  // Missing or null leaves the project public. Accepts true, false, 0 and 1; 2 is refused, and so
  // is 1.0, which JSON parsing yields as a float.
  if (auto it = item.find("privately_owned"); it != item.end() && !it->is_null()) {
    if (it->is_boolean()) {
      privately_owned = it->get<bool>();
    } else if (it->is_number_integer() && (*it == 0 || *it == 1)) {
      privately_owned = *it == 1;
    } else {
      return kp::Failure{where + ": \"privately_owned\" must be 0 or 1"};
    }
  }
  // Also catches an empty owner, as no account can have an empty name.
  if (owner->has_value() && !usernames.count(**owner)) {
    return kp::Failure{where + ": owner \"" + **owner + "\" is not among the accounts"};
  }
  if (privately_owned && !owner->has_value()) {
    return kp::Failure{where + ": a private project needs an \"owner\""};
  }
  return ProjectEntry{*identify, name->value_or(""), privately_owned, *owner};
}

}  // namespace

kp::Outcome<AccountsConfig> parse_accounts_config(const std::string& text) {
  // With exceptions off, bad input comes back as a discarded value, which has to be tested before
  // any other use.
  json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) return kp::Failure{"not valid JSON"};
  if (!root.is_object()) return kp::Failure{"the top level must be an object"};

  AccountsConfig config;
  std::set<std::string> usernames;
  // Both sections are optional, so {} gives an empty configuration. A section that is present must
  // be an array; null is an error here.
  if (auto it = root.find("accounts"); it != root.end()) {
    if (!it->is_array()) return kp::Failure{"\"accounts\" must be an array"};
    for (size_t i = 0; i < it->size(); ++i) {
      auto account = parse_account((*it)[i], i);
      if (!account) return kp::Failure{account.error()};
      // The set does two jobs: it detects duplicates now and serves as the list of possible owners
      // for the projects below.
      if (!usernames.insert(account->username).second) {
        return kp::Failure{"account \"" + account->username + "\" is listed twice"};
      }
      config.accounts.push_back(std::move(*account));
    }
  }
  if (auto it = root.find("projects"); it != root.end()) {
    if (!it->is_array()) return kp::Failure{"\"projects\" must be an array"};
    std::set<std::string> identities;
    for (size_t i = 0; i < it->size(); ++i) {
      auto project = parse_project((*it)[i], i, usernames);
      if (!project) return kp::Failure{project.error()};
      if (!identities.insert(project->identify).second) {
        return kp::Failure{"project \"" + project->identify + "\" is listed twice"};
      }
      config.projects.push_back(std::move(*project));
    }
  }
  return config;
}

kp::Outcome<AccountsConfig> load_accounts_config(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return kp::Failure{"cannot read " + path};
  std::ostringstream text;
  // An empty file leaves the text empty, which the parser then reports as not valid JSON.
  text << in.rdbuf();
  auto config = parse_accounts_config(text.str());
  if (!config) return kp::Failure{path + ": " + config.error()};
  return config;
}

// Only puts entries: accounts and projects that are no longer in the configuration are not deleted
// here.
kp::Status apply_accounts_config(Store& store, const AccountsConfig& config) {
  return store.in_transaction([&]() -> kp::Status {
    for (const auto& entry : config.accounts) {
      std::string hash;
      if (entry.password_hash) {
        hash = *entry.password_hash;
      } else {
        auto existing = store.find_account(entry.username);
        // Reads the plain password without a check, relying on the parser's rule that an entry
        // without a hash has one.
        if (existing && verify_password(existing->password_hash, *entry.password)) {
          hash = existing->password_hash;
        } else {
          auto fresh = hash_password(*entry.password);
          if (!fresh) return kp::Failure{fresh.error()};
          hash = *fresh;
        }
      }
      // Runs even when the hash is unchanged, because the real name may be new.
      auto put = store.put_account(entry.username, hash, entry.real_name);
      if (!put) return put;
    }
    for (const auto& entry : config.projects) {
      auto put = store.put_project(entry.identify, entry.name, entry.privately_owned, entry.owner);
      if (!put) return put;
    }
    return kp::success();
  });
}

kp::Outcome<std::optional<DemoAccount>> ensure_demo_account(Store& store) {
  // An empty result means that no demo was needed, which is not a failure.
  if (store.account_count() > 0) return std::optional<DemoAccount>{};
  DemoAccount demo{"demo", random_password()};
  // Hashed before the transaction starts, so a failure here leaves the store untouched.
  auto hash = hash_password(demo.password);
  if (!hash) return kp::Failure{hash.error()};
  auto made = store.in_transaction([&]() -> kp::Status {
    auto account = store.put_account(demo.username, *hash, "演示用户");
    if (!account) return account;
    auto shared = store.put_project("demo", "演示项目", false, std::nullopt);
    if (!shared) return shared;
    return store.put_project("demo-private", "演示私人项目", true, demo.username);
  });
  if (!made) return kp::Failure{made.error()};
  // Reached only once the account and both projects are stored, so the caller does not show
  // credentials that do not work.
  return std::optional<DemoAccount>{std::move(demo)};
}

}  // namespace kpmw

// Durable records of the service: accounts, projects, sign-in tokens, uploads and
// notes, kept in one SQLite database (WAL journal, every change in a transaction).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "outcome.h"
#include "sqlite_db.h"

namespace kpmw {

struct Account {
  int64_t id = 0;
  std::string username;
  std::string password_hash;
  std::string real_name;
};

struct Project {
  int64_t id = 0;
  std::string identify;
  std::string name;
  bool privately_owned = false;
  std::optional<int64_t> owner_id;  // set for private projects
};

struct Upload {
  std::string stored_name;  // generated; the only name used on disk and in URLs
  std::string kind;         // "image" or "attachment"
  std::string original_name;
  std::string content_type;
  int64_t size = 0;
  int64_t account_id = 0;
  int64_t project_id = 0;
  int64_t created_at_ms = 0;
};

struct NewNote {
  int64_t account_id = 0;
  int64_t project_id = 0;
  std::string project;  // the client's own project name, kept as given
  std::string category;
  std::string tags_json;  // JSON array of strings
  std::string body;
  std::string type;  // "private" or "publish"
  int64_t created_at_ms = 0;
};

struct Note {
  int64_t id = 0;
  std::string project;
  std::string book_identify;
  std::string book_name;
  std::string category;
  std::string tags_json;
  std::string body;
  std::string type;
  std::string author_username;
  std::string author_real_name;
  int64_t created_at_ms = 0;
};

class Store {
 public:
  // Opens (creating when missing) the database file and brings its schema up to date.
  static kp::Outcome<Store> open(const std::string& path);

  // Runs the steps in one transaction: all of their changes are kept, or none.
  kp::Status in_transaction(const std::function<kp::Status()>& steps);

  int64_t account_count() const;
  std::optional<Account> find_account(const std::string& username) const;
  // Creates the account or replaces its password hash and real name.
  kp::Status put_account(const std::string& username, const std::string& password_hash,
                         const std::string& real_name);

  // Creates the project or updates it; a private project names its owner's username.
  kp::Status put_project(const std::string& identify, const std::string& name, bool privately_owned,
                         const std::optional<std::string>& owner);
  std::optional<Project> find_project(const std::string& identify) const;
  // Public projects and the account's own private projects, in the order they were made.
  std::vector<Project> projects_visible_to(int64_t account_id) const;

  kp::Status add_token(const std::string& digest, int64_t account_id, int64_t expires_at_ms);
  // The account of an unexpired token.
  std::optional<Account> account_for_token(const std::string& digest, int64_t now_ms) const;
  void remove_expired_tokens(int64_t now_ms);

  kp::Status add_upload(const Upload& upload);
  std::optional<Upload> find_upload(const std::string& stored_name) const;

  kp::Outcome<int64_t> add_note(const NewNote& note);
  // Newest first. Public notes are those of type "publish".
  std::vector<Note> public_notes(int limit) const;
  int64_t private_note_count() const;
  std::vector<Note> notes_of(int64_t account_id, int limit) const;

 private:
  explicit Store(Database db) : db_(std::move(db)) {}
  kp::Status migrate();

  Database db_;
};

}  // namespace kpmw

/*
 * Keeps accounts, projects, tokens, uploads and notes in one SQLite database. open sets up the
 * connection and brings the schema up to date before it hands out a Store, so the other methods
 * can count on the tables being there. Each of them prepares its own statement, binds the values
 * and turns rows into plain structs through the read_ helpers, which go by column position. Writes
 * report failure as a Status or Outcome; lookups return nothing when no row matches.
 */
#include "store.h"

namespace kpmw {

namespace {

// Each entry brings the schema from version i to i + 1; append, never edit.
const char* const kMigrations[] = {
    R"sql(
CREATE TABLE accounts(
  id INTEGER PRIMARY KEY,
  username TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  real_name TEXT NOT NULL DEFAULT '');
CREATE TABLE projects(
  id INTEGER PRIMARY KEY,
  identify TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL DEFAULT '',
  privately_owned INTEGER NOT NULL DEFAULT 0,
  owner_id INTEGER REFERENCES accounts(id));
CREATE TABLE tokens(
  digest TEXT PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  expires_at INTEGER NOT NULL);
CREATE TABLE uploads(
  id INTEGER PRIMARY KEY,
  stored_name TEXT NOT NULL UNIQUE,
  kind TEXT NOT NULL,
  original_name TEXT NOT NULL,
  content_type TEXT NOT NULL,
  size INTEGER NOT NULL,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  project_id INTEGER NOT NULL REFERENCES projects(id),
  created_at INTEGER NOT NULL);
CREATE TABLE notes(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  project_id INTEGER NOT NULL REFERENCES projects(id),
  project TEXT NOT NULL,
  category TEXT NOT NULL,
  tags TEXT NOT NULL,
  body TEXT NOT NULL,
  type TEXT NOT NULL,
  created_at INTEGER NOT NULL);
CREATE INDEX notes_by_type ON notes(type, id);
CREATE INDEX notes_by_account ON notes(account_id, id);
)sql",
};

// Expects the columns id, username, password_hash, real_name in this order; find_account and
// account_for_token select them so.
Account read_account(const Statement& row) {
  return Account{row.integer(0), row.text(1), row.text(2), row.text(3)};
}

Project read_project(const Statement& row) {
  Project project{row.integer(0), row.text(1), row.text(2), row.integer(3) != 0, std::nullopt};
  // A NULL column would read as the number 0, so it has to be tested to keep "no owner" apart from
  // an id.
  if (!row.is_null(4)) project.owner_id = row.integer(4);
  return project;
}

// The column order is what read_notes relies on, so change both together. The trailing space lets
// callers append their WHERE clause directly.
constexpr const char* kNoteColumns =
    "SELECT n.id, n.project, p.identify, p.name, n.category, n.tags, n.body, n.type, "
    "a.username, a.real_name, n.created_at FROM notes n "
    "JOIN projects p ON p.id = n.project_id JOIN accounts a ON a.id = n.account_id ";

std::vector<Note> read_notes(Statement& query) {
  std::vector<Note> notes;
  while (query.step()) {
    notes.push_back(Note{query.integer(0), query.text(1), query.text(2), query.text(3),
                         query.text(4), query.text(5), query.text(6), query.text(7), query.text(8),
                         query.text(9), query.integer(10)});
  }
  return notes;
}

}  // namespace

kp::Outcome<Store> Store::open(const std::string& path) {
  auto db = Database::open(path);
  if (!db) return kp::Failure{db.error()};
  // WAL keeps readers and the writer apart; FULL syncs every commit so a record that
  // was answered with success survives a crash of the process or the machine.
  auto pragmas =
      db->exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
  if (!pragmas) return kp::fail("Failed to configure database: ", pragmas.error());
  Store store(std::move(*db));
  auto migrated = store.migrate();
  if (!migrated) return kp::fail("Failed to prepare database: ", migrated.error());
  return store;
}

// The schema version is kept in SQLite's user_version, which is 0 in a new file. With one entry in
// kMigrations the target is 1: a new file runs entry 0 and is stamped 1, and a file already at 1
// skips the loop. A file with a higher version is refused before anything in it is migrated.
kp::Status Store::migrate() {
  auto version_query = db_.prepare("PRAGMA user_version");
  int64_t version = version_query.step() ? version_query.integer(0) : 0;
  const int64_t target = std::size(kMigrations);
  if (version > target) {
    return kp::Failure{"database was made by a newer version (schema " + std::to_string(version) +
                       ")"};
  }
  for (; version < target; ++version) {
    // One transaction for each version. An early return below rolls back the schema change
    // together with its stamp, so the file stays at the last version that was completed and the
    // next open resumes from there.
    Transaction tx(db_);
    if (!tx.begun()) return kp::Failure{db_.last_error()};
    auto step = db_.exec(kMigrations[version]);
    if (!step) return step;
    auto stamp = db_.exec(("PRAGMA user_version=" + std::to_string(version + 1)).c_str());
    if (!stamp) return stamp;
    auto committed = tx.commit();
    if (!committed) return committed;
  }
  return kp::success();
}

// Runs steps as one unit: if it returns a failure, tx goes out of scope without a commit and
// everything it wrote is undone. steps must not start a transaction of its own, since SQLite does
// not nest BEGIN.
kp::Status Store::in_transaction(const std::function<kp::Status()>& steps) {
  Transaction tx(db_);
  if (!tx.begun()) return kp::Failure{db_.last_error()};
  auto status = steps();
  if (!status) return status;
  return tx.commit();
}

int64_t Store::account_count() const {
  auto query = db_.prepare("SELECT count(*) FROM accounts");
  return query.step() ? query.integer(0) : 0;
}

std::optional<Account> Store::find_account(const std::string& username) const {
  auto query =
      db_.prepare("SELECT id, username, password_hash, real_name FROM accounts WHERE username=?");
  query.bind(1, username);
  if (!query.step()) return std::nullopt;
  return read_account(query);
}

kp::Status Store::put_account(const std::string& username, const std::string& password_hash,
                              const std::string& real_name) {
  // An existing username is updated in place and keeps its id, so tokens, projects, uploads and
  // notes that refer to the account remain attached to it.
  auto upsert = db_.prepare(
      "INSERT INTO accounts(username, password_hash, real_name) VALUES(?, ?, ?) "
      "ON CONFLICT(username) DO UPDATE SET password_hash=excluded.password_hash, "
      "real_name=excluded.real_name");
  upsert.bind(1, username).bind(2, password_hash).bind(3, real_name);
  if (!upsert.run()) return kp::Failure{db_.last_error()};
  return kp::success();
}

kp::Status Store::put_project(const std::string& identify, const std::string& name,
                              bool privately_owned, const std::optional<std::string>& owner) {
  std::optional<int64_t> owner_id;
  // The owner is given by username and must already exist, so accounts have to be stored before
  // the projects they own.
  if (owner) {
    auto account = find_account(*owner);
    if (!account) return kp::Failure{"unknown owner \"" + *owner + "\""};
    owner_id = account->id;
  }
  // As with accounts, the row keeps its id on an update. All three other columns are overwritten,
  // so leaving out the owner clears an earlier one.
  auto upsert = db_.prepare(
      "INSERT INTO projects(identify, name, privately_owned, owner_id) VALUES(?, ?, ?, ?) "
      "ON CONFLICT(identify) DO UPDATE SET name=excluded.name, "
      "privately_owned=excluded.privately_owned, owner_id=excluded.owner_id");
  upsert.bind(1, identify).bind(2, name).bind(3, int64_t{privately_owned ? 1 : 0});
  if (owner_id) {
    upsert.bind(4, *owner_id);
  } else {
    upsert.bind_null(4);
  }
  if (!upsert.run()) return kp::Failure{db_.last_error()};
  return kp::success();
}

std::optional<Project> Store::find_project(const std::string& identify) const {
  auto query = db_.prepare(
      "SELECT id, identify, name, privately_owned, owner_id FROM projects WHERE identify=?");
  query.bind(1, identify);
  if (!query.step()) return std::nullopt;
  return read_project(query);
}

std::vector<Project> Store::projects_visible_to(int64_t account_id) const {
  // In SQL a NULL owner_id equals nothing, so a private project without an owner is listed for
  // nobody.
  auto query = db_.prepare(
      "SELECT id, identify, name, privately_owned, owner_id FROM projects "
      "WHERE privately_owned=0 OR owner_id=? ORDER BY id");
  query.bind(1, account_id);
  std::vector<Project> projects;
  while (query.step()) projects.push_back(read_project(query));
  return projects;
}

kp::Status Store::add_token(const std::string& digest, int64_t account_id, int64_t expires_at_ms) {
  // There is no conflict clause: a digest that is already present makes the insert fail and leaves
  // the existing token untouched.
  auto insert = db_.prepare("INSERT INTO tokens(digest, account_id, expires_at) VALUES(?, ?, ?)");
  insert.bind(1, digest).bind(2, account_id).bind(3, expires_at_ms);
  if (!insert.run()) return kp::Failure{db_.last_error()};
  return kp::success();
}

std::optional<Account> Store::account_for_token(const std::string& digest, int64_t now_ms) const {
  // The comparison is strict: a token that expires at 1000 is valid at 999 and no longer at 1000.
  // remove_expired_tokens deletes with <=, the exact opposite, so it cannot remove a token that is
  // still accepted here.
  auto query = db_.prepare(
      "SELECT a.id, a.username, a.password_hash, a.real_name FROM tokens t "
      "JOIN accounts a ON a.id = t.account_id WHERE t.digest=? AND t.expires_at > ?");
  query.bind(1, digest).bind(2, now_ms);
  if (!query.step()) return std::nullopt;
  return read_account(query);
}

void Store::remove_expired_tokens(int64_t now_ms) {
  auto remove = db_.prepare("DELETE FROM tokens WHERE expires_at <= ?");
  // The result is ignored because this is only tidying up; an expired token left behind is refused
  // by account_for_token anyway.
  remove.bind(1, now_ms).run();
}

kp::Status Store::add_upload(const Upload& upload) {
  // stored_name is UNIQUE, so a second record for the same file name is an error, not a
  // replacement.
  auto insert = db_.prepare(
      "INSERT INTO uploads(stored_name, kind, original_name, content_type, size, account_id, "
      "project_id, created_at) VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
  insert.bind(1, upload.stored_name)
      .bind(2, upload.kind)
      .bind(3, upload.original_name)
      .bind(4, upload.content_type)
      .bind(5, upload.size)
      .bind(6, upload.account_id)
      .bind(7, upload.project_id)
      .bind(8, upload.created_at_ms);
  if (!insert.run()) return kp::Failure{db_.last_error()};
  return kp::success();
}

std::optional<Upload> Store::find_upload(const std::string& stored_name) const {
  auto query = db_.prepare(
      "SELECT stored_name, kind, original_name, content_type, size, account_id, project_id, "
      "created_at FROM uploads WHERE stored_name=?");
  query.bind(1, stored_name);
  if (!query.step()) return std::nullopt;
  // The columns are passed by position and must follow the field order of Upload.
  return Upload{query.text(0),    query.text(1),    query.text(2),    query.text(3),
                query.integer(4), query.integer(5), query.integer(6), query.integer(7)};
}

kp::Outcome<int64_t> Store::add_note(const NewNote& note) {
  // The schema does not restrict type or category to known values; Service::create_note checks
  // them beforehand. The foreign keys do require the account and the project to exist.
  auto insert = db_.prepare(
      "INSERT INTO notes(account_id, project_id, project, category, tags, body, type, "
      "created_at) VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
  insert.bind(1, note.account_id)
      .bind(2, note.project_id)
      .bind(3, note.project)
      .bind(4, note.category)
      .bind(5, note.tags_json)
      .bind(6, note.body)
      .bind(7, note.type)
      .bind(8, note.created_at_ms);
  if (!insert.run()) return kp::Failure{db_.last_error()};
  // The id belongs to the latest insert on this connection, so it must be read before anything
  // else is inserted.
  return db_.last_insert_id();
}

std::vector<Note> Store::public_notes(int limit) const {
  // Ids only grow, as the table uses AUTOINCREMENT, so descending id means newest first. The index
  // notes_by_type covers both the filter and the order.
  auto query =
      db_.prepare(std::string(kNoteColumns) + "WHERE n.type='publish' ORDER BY n.id DESC LIMIT ?");
  query.bind(1, int64_t{limit});
  return read_notes(query);
}

int64_t Store::private_note_count() const {
  // Counts across all accounts.
  auto query = db_.prepare("SELECT count(*) FROM notes WHERE type='private'");
  return query.step() ? query.integer(0) : 0;
}

std::vector<Note> Store::notes_of(int64_t account_id, int limit) const {
  // Takes notes of both types. The index notes_by_account serves this query the way notes_by_type
  // serves public_notes.
  auto query =
      db_.prepare(std::string(kNoteColumns) + "WHERE n.account_id=? ORDER BY n.id DESC LIMIT ?");
  query.bind(1, account_id).bind(2, int64_t{limit});
  return read_notes(query);
}

}  // namespace kpmw

/*
 * Ties SQLite's connection, statements and transactions to the lifetime of C++ objects. A
 * Statement whose SQL could not be prepared stays empty: bind does nothing, and step and run
 * return false, so callers can chain the calls and test only the last. Columns may be read only
 * after step has returned true. A Statement must be gone before its Database is closed.
 */
#include "sqlite_db.h"

namespace kpmw {

Statement::Statement(sqlite3* db, std::string_view sql) {
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int index, std::string_view text) {
  if (stmt_) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's string may go away
    // before the statement runs.
    sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
  return *this;
}

Statement& Statement::bind(int index, int64_t number) {
  if (stmt_) sqlite3_bind_int64(stmt_, index, number);
  return *this;
}

Statement& Statement::bind_null(int index) {
  if (stmt_) sqlite3_bind_null(stmt_, index);
  return *this;
}

// False means either the end of the rows or an error.
bool Statement::step() {
  if (!stmt_) return false;
  last_ = sqlite3_step(stmt_);
  return last_ == SQLITE_ROW;
}

bool Statement::run() {
  if (!stmt_) return false;
  last_ = sqlite3_step(stmt_);
  return last_ == SQLITE_DONE || last_ == SQLITE_ROW;
}

int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::text(int column) const {
  const auto* data = sqlite3_column_text(stmt_, column);
  // Asked for after the text, because sqlite3_column_text may convert the value and the size must
  // be that of the converted form.
  int size = sqlite3_column_bytes(stmt_, column);
  if (!data) return {};
  return std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
}

bool Statement::is_null(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

kp::Outcome<Database> Database::open(const std::string& path) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually supplies a handle even when opening fails; its message has to be copied
    // before the close.
    std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    return kp::fail("Failed to open database: ", why);
  }
  // Waits up to five seconds for a lock held by another connection before giving up.
  sqlite3_busy_timeout(db, 5000);
  sqlite3_extended_result_codes(db, 1);
  return Database(db);
}

Database::~Database() { sqlite3_close(db_); }

kp::Status Database::exec(const char* sql) const {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string why = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    return kp::Failure{why};
  }
  return kp::success();
}

Transaction::Transaction(const Database& db) : db_(db) {
  // IMMEDIATE takes the write lock now, so a conflict with another writer shows in begun() and not
  // halfway through the work.
  begun_ = static_cast<bool>(db_.exec("BEGIN IMMEDIATE"));
}

Transaction::~Transaction() {
  if (begun_ && !done_) (void)db_.exec("ROLLBACK");
}

kp::Status Transaction::commit() {
  if (!begun_) return kp::Failure{"transaction not begun"};
  auto status = db_.exec("COMMIT");
  // After a failed COMMIT done_ stays false and the destructor rolls back.
  if (status) done_ = true;
  return status;
}

}  // namespace kpmw

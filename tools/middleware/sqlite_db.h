// Thin RAII wrappers around an SQLite connection and its prepared statements.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "outcome.h"

namespace kpmw {

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  bool prepared() const { return stmt_ != nullptr; }

  // Parameters are numbered from 1, as in SQLite.
  Statement& bind(int index, std::string_view text);
  Statement& bind(int index, int64_t number);
  Statement& bind_null(int index);

  // Advances the statement: true while a row is available.
  bool step();
  // Runs a statement that yields no rows; false when SQLite reports a failure.
  bool run();

  int64_t integer(int column) const;
  std::string text(int column) const;
  bool is_null(int column) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int last_ = SQLITE_OK;
};

class Database {
 public:
  static kp::Outcome<Database> open(const std::string& path);

  Database(Database&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }
  Database& operator=(Database&&) = delete;
  Database(const Database&) = delete;
  ~Database();

  sqlite3* handle() const { return db_; }
  Statement prepare(std::string_view sql) const { return Statement(db_, sql); }
  // Runs one or more statements separated by ';'.
  kp::Status exec(const char* sql) const;
  std::string last_error() const { return sqlite3_errmsg(db_); }
  int64_t last_insert_id() const { return sqlite3_last_insert_rowid(db_); }
  int changes() const { return sqlite3_changes(db_); }

 private:
  explicit Database(sqlite3* db) : db_(db) {}
  sqlite3* db_;
};

// Opens a write transaction; rolls back unless commit() succeeded.
class Transaction {
 public:
  explicit Transaction(const Database& db);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();

  bool begun() const { return begun_; }
  kp::Status commit();

 private:
  const Database& db_;
  bool begun_ = false;
  bool done_ = false;
};

}  // namespace kpmw

#include "storage/session.hpp"

#include <sqlite3.h>

#include "storage/sql_guard.hpp"
#include "storage/sqlite_error.hpp"

namespace tessarin::storage {

PreparedQuery::~PreparedQuery() {
  for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
}

Result<sqlite3_stmt*> PreparedQuery::statement(sqlite3* db, std::size_t index) {
  while (index >= statements_.size()) {
    if (consumed_ >= sql_.size()) return static_cast<sqlite3_stmt*>(nullptr);
    const char* start = sql_.data() + consumed_;
    const char* tail = nullptr;
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v3(db, start, static_cast<int>(sql_.size() - consumed_),
                                      SQLITE_PREPARE_PERSISTENT, &statement, &tail);
    if (rc != SQLITE_OK) return Error{database_error(db)};
    // A NUL byte ends the text for SQLite; nothing after it is run.
    if (tail == nullptr || tail == start) {
      consumed_ = sql_.size();
    } else {
      consumed_ = static_cast<std::size_t>(tail - sql_.data());
    }
    if (statement != nullptr) statements_.push_back(statement);
  }
  return statements_[index];
}

Status Session::open(const std::filesystem::path& path) {
  close();
  sqlite3* db = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
#ifdef SQLITE_OPEN_EXRESCODE
  flags |= SQLITE_OPEN_EXRESCODE;
#endif
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string text = db ? database_error(db) : database_error(rc);
    sqlite3_close(db);
    return Error{std::move(text)};
  }
  sqlite3_extended_result_codes(db, 1);
  if (sqlite3_busy_timeout(db, 5000) != SQLITE_OK ||
      sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr) != SQLITE_OK ||
      // Deleted and replaced content in a page is overwritten, so a secret moved out of a row
      // (or a draft's value replaced by its marker) leaves no copy in the page's free space.
      // FAST: no extra writes, so pruning large history bodies costs what it did.
      sqlite3_exec(db, "PRAGMA secure_delete = FAST", nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::string text = database_error(db);
    sqlite3_close(db);
    return Error{std::move(text)};
  }
  if (!guard_connection(db)) {
    sqlite3_close(db);
    return Error{database_error(SQLITE_MISUSE)};
  }
  db_ = db;
  return std::monostate{};
}

void Session::close() {
  by_text_.clear();
  recent_.clear();  // finalizes every statement before the handle goes
  if (db_ != nullptr) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

PreparedQuery& Session::prepared(std::string_view sql) {
  if (auto found = by_text_.find(sql); found != by_text_.end()) {
    recent_.splice(recent_.begin(), recent_, found->second);
    return recent_.front();
  }
  if (recent_.size() >= kCachedQueries) {
    by_text_.erase(recent_.back().sql());
    recent_.pop_back();
  }
  recent_.emplace_front(std::string(sql));
  by_text_.emplace(recent_.front().sql(), recent_.begin());
  return recent_.front();
}

}  // namespace tessarin::storage

#pragma once
// One open SQLite handle and its cache of prepared statements; used by one thread at a time.

#include <cstddef>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "bridge/result.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace tessarin::storage {

using Status = Result<std::monostate>;

// The statements of one SQL text, prepared lazily: a later statement may depend on what an
// earlier one created, so it is prepared only once the earlier ones have run.
class PreparedQuery {
 public:
  explicit PreparedQuery(std::string sql) : sql_(std::move(sql)) {}
  ~PreparedQuery();
  PreparedQuery(const PreparedQuery&) = delete;
  PreparedQuery& operator=(const PreparedQuery&) = delete;

  const std::string& sql() const { return sql_; }
  // Statement `index` of the text (0-based), or nullptr once the text holds no more.
  Result<sqlite3_stmt*> statement(sqlite3* db, std::size_t index);

 private:
  std::string sql_;
  std::vector<sqlite3_stmt*> statements_;
  std::size_t consumed_ = 0;  // bytes of sql_ already turned into statements
};

class Session {
 public:
  static constexpr std::size_t kCachedQueries = 100;

  Session() = default;
  ~Session() { close(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Opens an existing database file with foreign keys on, a 5 s busy timeout and the limits of
  // sql_guard.hpp (the page's SQL runs here).
  Status open(const std::filesystem::path& path);
  void close();
  bool is_open() const { return db_ != nullptr; }
  sqlite3* handle() const { return db_; }

  // The prepared form of `sql`, reused while it stays among the most recently used texts.
  PreparedQuery& prepared(std::string_view sql);

 private:
  sqlite3* db_ = nullptr;
  std::list<PreparedQuery> recent_;  // most recently used first
  std::unordered_map<std::string_view, std::list<PreparedQuery>::iterator> by_text_;
};

}  // namespace tessarin::storage

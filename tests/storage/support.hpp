#pragma once
// Shared test helpers: temporary folders, synchronous plugin calls, direct SQLite reads.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <initializer_list>
#include <string>

#include "storage/migrations.hpp"
#include "storage/sql_plugin.hpp"

namespace tessarin::storage::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tessarin-storage-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Runs one operation and waits for its single answer.
inline Result<Json> call(bridge::Plugin& plugin, const std::string& operation, const Json& args) {
  auto answer = std::make_shared<std::promise<Result<Json>>>();
  auto future = answer->get_future();
  plugin.call(operation, args,
              [answer](Result<Json> result) { answer->set_value(std::move(result)); });
  if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    ADD_FAILURE() << operation << " never answered";
    return Error{"no answer"};
  }
  return future.get();
}

// Expects success and gives the value, or records the failure text.
inline Json ok(const Result<Json>& result) {
  EXPECT_TRUE(result.ok()) << result.error();
  return result.ok() ? result.value() : Json();
}

inline std::string failure(const Result<Json>& result) {
  EXPECT_FALSE(result.ok()) << "unexpected success: " << result.value().dump();
  return result.ok() ? std::string() : result.error();
}

// A plugin whose data folder is `dir`, with the application's migrations under
// "sqlite:tessarin.db".
inline std::map<std::string, std::vector<Migration>> app_list(
    const std::string& db = "sqlite:tessarin.db") {
  return {{db, app_migrations()}};
}

inline auto folder(const std::filesystem::path& dir) {
  return [dir]() -> Result<std::filesystem::path> { return dir; };
}

inline constexpr const char* kAppDb = "sqlite:tessarin.db";

// One statement on the application's database, through the plugin as the page sends it.
inline Json run_sql(SqlPlugin& plugin, const char* operation, const std::string& sql,
                    const Json& values = Json::array()) {
  return ok(call(plugin, operation, {{"db", kAppDb}, {"query", sql}, {"values", values}}));
}

// The file an older release left in `dir`: the application's first `version` migrations, then
// `rows` written through them.
inline void write_old_database(const std::filesystem::path& dir, std::size_t version,
                               std::initializer_list<const char*> rows) {
  auto earlier = app_migrations();
  earlier.resize(version);
  SqlPlugin old(folder(dir), {{kAppDb, earlier}});
  ok(call(old, "load", {{"db", kAppDb}}));
  for (const char* sql : rows) run_sql(old, "execute", sql);
}

// Reads straight from the file with a connection of its own, bypassing the plugin.
class DirectDb {
 public:
  explicit DirectDb(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db_);
    }
    sqlite3_busy_timeout(db_, 5000);
  }
  ~DirectDb() { sqlite3_close(db_); }

  // First column of the first row as text ("" when there is none, "NULL" for NULL).
  std::string text(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
      return out;
    }
    if (sqlite3_step(statement) == SQLITE_ROW) {
      const unsigned char* value = sqlite3_column_text(statement, 0);
      out = value ? reinterpret_cast<const char*>(value) : "NULL";
    }
    sqlite3_finalize(statement);
    return out;
  }

  void exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << (message ? message : "");
    }
    sqlite3_free(message);
  }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace tessarin::storage::testing

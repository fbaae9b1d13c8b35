#include "storage/batch.hpp"

#include <sqlite3.h>

#include <memory>
#include <string_view>

#include "storage/query.hpp"
#include "storage/sqlite_error.hpp"
#include "text/hex.hpp"

namespace tessarin::storage {

Result<std::size_t> StagedBatches::add(const std::string& db, const std::string& batch,
                                       std::string part) {
  std::lock_guard lock(mutex_);
  Staged& staged = staged_[db];
  if (staged.name != batch) staged = Staged{batch, {}, 0, false};
  return append(db, staged, std::move(part));
}

std::string StagedBatches::open(const std::string& db) {
  std::string name = text::random_hex("a batch name");
  std::lock_guard lock(mutex_);
  staged_[db] = Staged{name, {}, 0, true};
  return name;
}

Result<std::size_t> StagedBatches::add_opened(const std::string& batch, std::string part) {
  std::lock_guard lock(mutex_);
  for (auto& [db, staged] : staged_) {
    if (staged.opened && staged.name == batch) return append(db, staged, std::move(part));
  }
  return Error{"no batch " + batch + " is staged"};
}

// Under mutex_.
Result<std::size_t> StagedBatches::append(const std::string& db, Staged& staged, std::string part) {
  if (part.size() > kMaxBytes - staged.bytes) {
    staged_.erase(db);
    return Error{"the batch is too large (at most " + std::to_string(kMaxBytes >> 20) + " MiB)"};
  }
  staged.bytes += part.size();
  staged.parts.push_back(std::move(part));
  return staged.parts.size();
}

Result<std::vector<std::string>> StagedBatches::take(const std::string& db,
                                                     const std::string& batch) {
  std::lock_guard lock(mutex_);
  auto found = staged_.find(db);
  if (found == staged_.end() || found->second.name != batch) {
    return Error{"no batch " + batch + " is staged"};
  }
  std::vector<std::string> parts = std::move(found->second.parts);
  staged_.erase(found);
  return parts;
}

void StagedBatches::drop(const std::string& db) {
  std::lock_guard lock(mutex_);
  staged_.erase(db);
}

namespace {

struct Finalize {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

std::string where(std::size_t part, std::size_t row) {
  return " (part " + std::to_string(part + 1) + ", row " + std::to_string(row + 1) + ")";
}

bool only_space(std::string_view rest) {
  return rest.find_first_not_of(" \t\r\n;") == std::string_view::npos;
}

Result<std::uint64_t> run_part(sqlite3* db, std::size_t index, const std::string& text) {
  const Json part = Json::parse(text, nullptr, false);
  if (part.is_discarded() || !part.is_object() || !part.contains("query") ||
      !part["query"].is_string() || !part.contains("rows") || !part["rows"].is_array()) {
    return Error{"part " + std::to_string(index + 1) + " is not a query with its rows"};
  }
  const auto& query = part["query"].get_ref<const std::string&>();
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db, query.c_str(), static_cast<int>(query.size()), &raw, &tail) !=
      SQLITE_OK) {
    sqlite3_finalize(raw);
    return Error{database_error(db) + where(index, 0)};
  }
  Statement statement(raw);
  if (!statement || !only_space(std::string_view(tail))) {
    return Error{"part " + std::to_string(index + 1) + " must hold exactly one statement"};
  }
  // Reads have no place in a batch, and transaction statements (which count as reads) would
  // end the batch's own transaction part-way.
  if (sqlite3_stmt_readonly(statement.get()) != 0) {
    return Error{"part " + std::to_string(index + 1) + " must change rows"};
  }
  std::uint64_t changed = 0;
  const auto& rows = part["rows"].get_ref<const Json::array_t&>();
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (!rows[row].is_array()) return Error{"a row is not a list of values" + where(index, row)};
    sqlite3_reset(statement.get());
    sqlite3_clear_bindings(statement.get());
    auto bound = bind_values(db, statement.get(), rows[row].get_ref<const Json::array_t&>());
    if (!bound) return Error{bound.error() + where(index, row)};
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW) rc = sqlite3_step(statement.get());
    if (rc != SQLITE_DONE) return Error{database_error(db) + where(index, row)};
    changed += static_cast<std::uint64_t>(sqlite3_changes64(db));
  }
  return changed;
}

}  // namespace

Result<std::uint64_t> run_batch(Session& session, const std::vector<std::string>& parts) {
  sqlite3* db = session.handle();
  if (db == nullptr) return Error{database_error(SQLITE_MISUSE)};
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return Error{database_error(db)};
  }
  std::uint64_t changed = 0;
  auto failed = [db](std::string text) -> Result<std::uint64_t> {
    if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return Error{std::move(text)};
  };
  for (std::size_t index = 0; index < parts.size(); ++index) {
    auto done = run_part(db, index, parts[index]);
    if (!done) return failed(done.error());
    changed += done.value();
  }
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return failed(database_error(db));
  }
  return changed;
}

}  // namespace tessarin::storage

/*
 * Keeps the parts each database has staged under one mutex, and runs a taken batch inside one
 * SQLite transaction. add and add_opened append to a database's single entry, take removes it for
 * running, and open and drop discard what it held. run_batch begins an immediate transaction,
 * hands each part to run_batch_part in order and commits, rolling back on any failure.
 */
#include "storage/batch.hpp"

#include <sqlite3.h>

#include "storage/batch_part.hpp"
#include "storage/sqlite_error.hpp"
#include "text/hex.hpp"

namespace tessarin::storage {

Result<std::size_t> StagedBatches::add(const std::string& db, const std::string& batch,
                                       std::string part) {
  std::lock_guard lock(mutex_);
  Staged& staged = staged_[db];
  // A different name replaces what the database had staged, dropping an abandoned batch; the new
  // entry is not opened.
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
  // Only entries open() started are matched by name alone, without the database's name.
  for (auto& [db, staged] : staged_) {
    if (staged.opened && staged.name == batch) return append(db, staged, std::move(part));
  }
  return Error{"no batch " + batch + " is staged"};
}

// Under mutex_.
Result<std::size_t> StagedBatches::append(const std::string& db, Staged& staged, std::string part) {
  // Subtracting avoids an overflowing sum, since bytes never exceeds kMaxBytes; a part that would
  // pass the limit drops the whole batch.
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
  // A name that differs leaves the database's entry staged.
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

Result<std::uint64_t> run_batch(Session& session, const std::vector<std::string>& parts) {
  sqlite3* db = session.handle();
  if (db == nullptr) return Error{database_error(SQLITE_MISUSE)};
  // IMMEDIATE takes the write lock at once, so a busy database fails here before any part runs.
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return Error{database_error(db)};
  }
  std::uint64_t changed = 0;
  auto failed = [db](std::string text) -> Result<std::uint64_t> {
    // Rolls back only while a transaction is still open, since SQLite may already have ended it
    // after some errors.
    if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return Error{std::move(text)};
  };
  for (std::size_t index = 0; index < parts.size(); ++index) {
    auto done = run_batch_part(db, index, parts[index]);
    if (!done) return failed(done.error());
    changed += done.value();
  }
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return failed(database_error(db));
  }
  // The sum of the rows each part reported changed.
  return changed;
}

}  // namespace tessarin::storage

/*
 * Brings a database's schema up to date and records each migration with its checksum.
 * run_migrations sorts the list by version and makes sure the bookkeeping table exists. Before
 * applying anything, it stops on a row marked unsuccessful or on a recorded version absent from
 * the list. It then walks the list, stopping on a changed checksum and handing each unrecorded
 * migration to apply. apply runs it under a write lock, records it, commits, and only then stores
 * the elapsed time. Schema SQL and reads go through the Session query helpers; inserts with typed
 * binds go straight to the sqlite3 handle.
 */
#include "storage/migrator.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "storage/checksum.hpp"
#include "storage/query.hpp"
#include "storage/sqlite_error.hpp"

namespace tessarin::storage {
namespace {

// apply always inserts success as TRUE; run_migrations still refuses to go on while any row has
// success false.
constexpr const char* kCreateTable = R"(CREATE TABLE IF NOT EXISTS _schema_migrations (
    version BIGINT PRIMARY KEY,
    description TEXT NOT NULL,
    installed_on TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,
    success BOOLEAN NOT NULL,
    checksum BLOB NOT NULL,
    execution_time BIGINT NOT NULL
))";

// Runs a statement through the Session, drops the rows it returns and keeps only success or the
// error text.
Status execute(Session& session, std::string_view sql, const Json::array_t& values = {}) {
  auto done = execute_query(session, sql, values);
  if (!done) return Error{done.error()};
  return std::monostate{};
}

// The checksum column comes back as an array of byte values.
std::string blob_bytes(const Json& value) {
  std::string bytes;
  if (value.is_array()) {
    // Each element becomes one char, keeping its low eight bits, so the element 200 gives the byte
    // 0xC8.
    for (const auto& byte : value) bytes += static_cast<char>(byte.get<int>());
  } else if (value.is_string()) {
    bytes = value.get<std::string>();
  }
  // Any other JSON kind yields an empty string, which differs from any 48-byte digest and so reads
  // as a changed migration.
  return bytes;
}

// Bookkeeping statements bind typed values (a BLOB checksum, 64-bit integers), which page values
// cannot express, so they go to SQLite directly.
template <class Bind>
Status run_bound(sqlite3* db, const char* sql, Bind&& bind) {
  sqlite3_stmt* statement = nullptr;
  // A statement counts as successful only when one step returns SQLITE_DONE, so a statement that
  // yields a row is reported as an error.
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc == SQLITE_OK) {
    bind(statement);
    rc = sqlite3_step(statement);
  }
  Status status = std::monostate{};
  if (rc != SQLITE_DONE) status = Error{database_error(db)};
  // Also reached when preparing failed and statement is still null; finalizing null does nothing
  // in SQLite.
  sqlite3_finalize(statement);
  return status;
}

Error modified(std::int64_t version) {
  return Error{"migration " + std::to_string(version) +
               " was previously applied but has been modified"};
}

Status apply(Session& session, const Migration& migration) {
  sqlite3* db = session.handle();
  // The result of ROLLBACK is ignored; the error already being returned is what the caller sees.
  const auto rollback = [db] { sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr); };
  // The timing starts before the lock is taken, so waiting for another writer counts toward
  // execution_time.
  const auto start = std::chrono::steady_clock::now();
  // The write lock is taken up front so that another process migrating the same file waits here
  // and then finds the row this one recorded, instead of both applying the same version.
  if (auto begun = execute(session, "BEGIN IMMEDIATE"); !begun) return begun;
  const std::string checksum = sha384(migration.sql);
  std::optional<std::string> recorded_meanwhile;
  sqlite3_stmt* lookup = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT checksum FROM _schema_migrations WHERE version = ?1", -1,
                         &lookup, nullptr) == SQLITE_OK) {
    sqlite3_bind_int64(lookup, 1, migration.version);
    // No row means no other process recorded this version while this one waited, so the migration
    // is applied.
    if (sqlite3_step(lookup) == SQLITE_ROW) {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(lookup, 0));
      // sqlite3_column_blob gives null for an empty blob, so an empty string with length 0 is
      // stored instead.
      recorded_meanwhile.emplace(bytes ? bytes : "",
                                 static_cast<std::size_t>(sqlite3_column_bytes(lookup, 0)));
    }
  }
  sqlite3_finalize(lookup);
  if (recorded_meanwhile) {
    rollback();
    // The version was recorded meanwhile: equal bytes mean the same migration is already in place
    // and nothing is run.
    if (*recorded_meanwhile != checksum) return modified(migration.version);
    return std::monostate{};
  }
  if (auto ran = execute(session, migration.sql); !ran) {
    rollback();
    return Error{"while executing migration " + std::to_string(migration.version) + ": " +
                 ran.error()};
  }
  // execution_time is -1 until the commit has succeeded, and the real value is written afterwards.
  auto recorded =
      run_bound(db,
                "INSERT INTO _schema_migrations ( version, description, success, "
                "checksum, execution_time ) VALUES ( ?1, ?2, TRUE, ?3, -1 )",
                [&](sqlite3_stmt* insert) {
                  sqlite3_bind_int64(insert, 1, migration.version);
                  // SQLITE_TRANSIENT makes SQLite copy the text and the blob before the step.
                  sqlite3_bind_text(insert, 2, migration.description.c_str(), -1, SQLITE_TRANSIENT);
                  sqlite3_bind_blob(insert, 3, checksum.data(), static_cast<int>(checksum.size()),
                                    SQLITE_TRANSIENT);
                });
  if (!recorded) {
    rollback();
    return recorded;
  }
  if (auto committed = execute(session, "COMMIT"); !committed) {
    rollback();
    return committed;
  }
  // Nanoseconds from before BEGIN to after COMMIT, so a 3 ms migration stores 3000000.
  const std::int64_t elapsed =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
          .count();
  // This update runs outside the committed transaction; if it fails, the migration stays applied
  // with execution_time -1 and an error is returned.
  return run_bound(db, "UPDATE _schema_migrations SET execution_time = ?1 WHERE version = ?2",
                   [&](sqlite3_stmt* update) {
                     sqlite3_bind_int64(update, 1, elapsed);
                     sqlite3_bind_int64(update, 2, migration.version);
                   });
}

}  // namespace

Status run_migrations(Session& session, std::vector<Migration> migrations) {
  // The list is taken by value, so sorting leaves the caller's copy alone; equal versions keep
  // their given order.
  std::stable_sort(migrations.begin(), migrations.end(),
                   [](const Migration& a, const Migration& b) { return a.version < b.version; });
  // The table is created first so the reads below work on a brand new file.
  if (auto created = execute(session, kCreateTable); !created) return created;

  auto dirty = select_query(
      session,
      "SELECT version FROM _schema_migrations WHERE success = false ORDER BY version LIMIT 1", {});
  if (!dirty) return Error{dirty.error()};
  if (!dirty.value().empty()) {
    // dump() writes the JSON version value as text, for example 7.
    return Error{"migration " + dirty.value()[0]["version"].dump() +
                 " is partially applied; fix and remove row from `_schema_migrations` table"};
  }

  auto rows = select_query(session,
                           "SELECT version, checksum FROM _schema_migrations ORDER BY version", {});
  if (!rows) return Error{rows.error()};
  std::map<std::int64_t, std::string> applied;
  for (const auto& row : rows.value()) {
    const auto& version = row["version"];
    // Rows whose version is not an integer are left out of the comparison.
    if (!version.is_number_integer()) continue;
    applied[version.get<std::int64_t>()] = blob_bytes(row["checksum"]);
  }
  // Every recorded version must appear in the list; this check runs before any migration is
  // applied.
  for (const auto& entry : applied) {
    const std::int64_t version = entry.first;  // a plain variable: lambdas capture it everywhere
    const bool known = std::any_of(migrations.begin(), migrations.end(),
                                   [&](const Migration& m) { return m.version == version; });
    if (!known) {
      return Error{"migration " + std::to_string(version) +
                   " was previously applied but is missing in the resolved migrations"};
    }
  }
  for (const auto& migration : migrations) {
    if (auto found = applied.find(migration.version); found != applied.end()) {
      // A recorded migration whose text has changed stops the run, though lower unrecorded
      // versions met earlier in the loop are already applied.
      if (found->second != sha384(migration.sql)) {
        return modified(migration.version);
      }
      continue;
    }
    if (auto done = apply(session, migration); !done) return done;
  }
  return std::monostate{};
}

}  // namespace tessarin::storage

#include "storage/sql_guard.hpp"

#include <sqlite3.h>
#include <strings.h>

#include <array>
#include <string_view>

namespace tessarin::storage {
namespace {

// Pragmas that only read. The first group takes no argument (an argument would set them); the
// second names a table or index to describe. A checkpoint only copies committed pages into the
// file, and its TRUNCATE form is how secrets moved out of rows also leave the write-ahead log.
constexpr std::array<std::string_view, 5> kReadOnlyPragmas = {
    "foreign_keys", "journal_mode", "user_version", "data_version", "secure_delete"};
constexpr std::array<std::string_view, 9> kDescribingPragmas = {
    "table_info",       "table_xinfo",       "index_list",      "index_info", "index_xinfo",
    "foreign_key_list", "foreign_key_check", "integrity_check", "quick_check"};

bool named(std::string_view name, const auto& list) {
  for (std::string_view entry : list) {
    if (name.size() == entry.size() && strncasecmp(name.data(), entry.data(), name.size()) == 0) {
      return true;
    }
  }
  return false;
}

bool pragma_allowed(const char* name, const char* argument) {
  if (name == nullptr) return false;
  if (named(name, kDescribingPragmas)) return true;
  if (strcasecmp(name, "wal_checkpoint") == 0) return true;
  return argument == nullptr && named(name, kReadOnlyPragmas);
}

int authorize(void*, int action, const char* first, const char* second, const char*, const char*) {
  switch (action) {
    case SQLITE_ATTACH:  // VACUUM attaches its target, so this refuses VACUUM (INTO) too
    case SQLITE_DETACH:
      return SQLITE_DENY;
    case SQLITE_PRAGMA:
      return pragma_allowed(first, second) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_FUNCTION: {
      const std::array<std::string_view, 2> refused = {"fts3_tokenizer", "load_extension"};
      return second != nullptr && named(second, refused) ? SQLITE_DENY : SQLITE_OK;
    }
    default:
      return SQLITE_OK;
  }
}

}  // namespace

bool guard_connection(sqlite3* db) {
  int unused = 0;
  const bool configured =
      sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, &unused) == SQLITE_OK &&
      sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, &unused) == SQLITE_OK &&
      sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, &unused) == SQLITE_OK &&
      sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &unused) == SQLITE_OK;
  if (!configured) return false;
  sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
  return sqlite3_set_authorizer(db, authorize, nullptr) == SQLITE_OK;
}

}  // namespace tessarin::storage

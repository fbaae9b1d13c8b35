/*
 * Builds the failure texts the page receives. Messages from a handle and data details pass through
 * to_valid_utf8; SQLite's generic texts for bare result codes are used as returned.
 */
#include "storage/sqlite_error.hpp"

#include <sqlite3.h>

#include "text/utf8.hpp"

namespace tessarin::storage {

std::string database_error(sqlite3* db) {
  // A null handle has no last error to read, so the text is SQLITE_NOMEM's generic one.
  if (db == nullptr) return database_error(SQLITE_NOMEM);
  return "error returned from database: (code: " + std::to_string(sqlite3_extended_errcode(db)) +
         ") " + text::to_valid_utf8(sqlite3_errmsg(db));
}

std::string database_error(int extended_code) {
  return "error returned from database: (code: " + std::to_string(extended_code) + ") " +
         sqlite3_errstr(extended_code);
}

std::string invalid_data_error(std::string_view detail) {
  return "encountered unexpected or invalid data: " + text::to_valid_utf8(detail);
}

}  // namespace tessarin::storage

#include "storage/database_file.hpp"

#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <system_error>

#include "storage/private_files.hpp"
#include "storage/sqlite_error.hpp"

namespace tessarin::storage {

Result<std::string> file_name_of(const std::string& identifier) {
  const auto colon = identifier.find(':');
  if (colon == std::string::npos || identifier.compare(0, colon, "sqlite") != 0) {
    return Error{"invalid connection url: " + identifier};
  }
  std::string name = identifier.substr(colon + 1);
  // ":memory:" and other names SQLite or Windows read specially would become odd files.
  const bool odd = name.empty() || name.find_first_of(":\\") != std::string::npos ||
                   std::any_of(name.begin(), name.end(), [](char c) {
                     return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
                   });
  if (odd) {
    return Error{"invalid connection url: " + identifier +
                 " (a database name must not be empty or hold control characters, backslashes "
                 "or colons)"};
  }
  // The page names a file inside the data folder; it must not reach outside it.
  const std::filesystem::path path(name);
  bool escapes = path.is_absolute() || path.has_root_name();
  for (const auto& part : path) escapes = escapes || part == "..";
  if (escapes) {
    return Error{"invalid connection url: " + identifier +
                 " (the database file must lie inside the data folder)"};
  }
  return name;
}

namespace {

Result<bool> create_in_wal_mode(const std::filesystem::path& path) {
  create_private_file(path);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(
      path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 5000);
    rc = sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) {
    std::string text = db ? database_error(db) : database_error(rc);
    sqlite3_close(db);
    return Error{std::move(text)};
  }
  sqlite3_close(db);
  return true;
}

}  // namespace

Result<std::filesystem::path> prepare_database_file(const FolderSource& folder,
                                                    const std::string& file_name) {
  auto dir = folder ? folder() : Result<std::filesystem::path>(Error{"no data folder is set"});
  if (!dir) return Error{"could not determine the data folder: " + dir.error()};
  if (auto made = make_private_folder(dir.value()); !made) return Error{made.error()};
  std::filesystem::path path = dir.value() / file_name;
  std::error_code error;
  if (std::filesystem::exists(path, error)) {
    // Files made by earlier versions, or copied in, become private too.
    for (const char* suffix : {"", "-wal", "-shm"}) {
      std::error_code ignored;
      std::filesystem::path file = path.string() + suffix;
      if (std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ignored))) {
        std::filesystem::permissions(file, kPrivateFile, std::filesystem::perm_options::replace,
                                     ignored);
      }
    }
    return path;
  }

  // The file is made in WAL mode under a private name and then linked into place, so no other
  // connection (another load, another process) ever opens it half made: switching a file that
  // someone else has open into WAL mode fails at once with "database is locked".
  static std::atomic<unsigned> counter{0};
  std::filesystem::path draft = path;
  draft += ".new-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  auto created = create_in_wal_mode(draft);
  if (!created) {
    std::filesystem::remove(draft, error);
    return Error{created.error()};
  }
  std::filesystem::create_hard_link(draft, path, error);
  std::error_code ignored;
  std::filesystem::remove(draft, ignored);
  if (!error || error == std::errc::file_exists) return path;
  // A file system without hard links: create the file in place.
  if (auto in_place = create_in_wal_mode(path); !in_place) return Error{in_place.error()};
  return path;
}

}  // namespace tessarin::storage

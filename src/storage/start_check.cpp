/*
 * Runs the start-up checks of the data folder and its database file, turning each failure into a
 * notice rather than an error. check_data_at_start goes in order: make the folder private, prove
 * it writable with a probe file, then hand the database to set_aside_if_unreadable. That function
 * renames the file only when SQLite answers not-a-database or corrupt, moving its -wal and -shm
 * files with it.
 */
#include "storage/start_check.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "storage/private_files.hpp"
#include "text/utf8.hpp"

namespace tessarin::storage {
namespace {

namespace fs = std::filesystem;

// True when SQLite says the file is not a database or is damaged; a busy or locked file (another
// copy of the app) is readable, just not now.
bool unreadable_as_database(const fs::path& file) {
  sqlite3* db = nullptr;
  // Without SQLITE_OPEN_CREATE an absent file gives an open error, and open errors are not counted
  // as unreadable.
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db, 2000);
    // Opening alone need not read the file; querying the schema makes SQLite read the header. The
    // 2000 ms busy wait lets a briefly locked file answer.
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
  }
  // Called even when the open failed, because SQLite may still have returned a handle; closing a
  // null handle is a no-op.
  sqlite3_close(db);
  // The low byte of an extended result code is its primary code, so SQLITE_CORRUPT_VTAB also
  // counts as SQLITE_CORRUPT.
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string utc_stamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  // Fifteen characters, year down to second with one dash, so kept copies sort by time.
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

// rename(2) without replacing an existing target.
bool move_without_replacing(const fs::path& from, const fs::path& to, std::string& failure) {
  // With RENAME_NOREPLACE the kernel fails with EEXIST rather than overwrite a file that appeared
  // after the name was chosen.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  failure = std::strerror(errno);
  return false;
}

}  // namespace

Result<std::optional<fs::path>> set_aside_if_unreadable(const fs::path& file) {
  std::error_code error;
  // A missing path, a directory or a readable database answers an empty optional. Passing `error`
  // keeps is_regular_file from throwing.
  if (!fs::is_regular_file(file, error) || !unreadable_as_database(file)) {
    return std::optional<fs::path>{};
  }
  const std::string base = file.string() + ".unreadable-" + utc_stamp();
  fs::path kept = base;
  // When a kept copy from the same second exists, -2, -3 and so on are tried. symlink_status
  // counts a dangling link as taken.
  for (int n = 2; fs::exists(fs::symlink_status(kept, error)); ++n)
    kept = base + "-" + std::to_string(n);
  std::string failure;
  if (!move_without_replacing(file, kept, failure)) {
    return Error{text::to_valid_utf8("could not move " + file.string() + " aside: " + failure)};
  }
  // The journal files belong to the kept file; left here they would be read into the new one.
  for (const char* suffix : {"-wal", "-shm"}) {
    fs::path journal = file.string() + suffix;
    if (fs::exists(fs::symlink_status(journal, error))) {
      move_without_replacing(journal, kept.string() + suffix, failure);
    }
  }
  return std::optional<fs::path>{kept};
}

std::vector<std::string> check_data_at_start(const fs::path& folder, const std::string& file_name) {
  std::vector<std::string> notices;
  const std::string nothing_saved = " Nothing you change can be saved until this is fixed.";
  // A folder that cannot be made private ends the checks with that single notice.
  if (auto made = make_private_folder(folder); !made) {
    notices.push_back("Tessarin " + made.error() + "." + nothing_saved);
    return notices;
  }
  // Root passes permission checks, so write a file rather than ask access(2).
  const fs::path probe = folder / (".write-check-" + std::to_string(::getpid()));
  // O_EXCL and the pid in the name keep the probe from reusing a file that is already there.
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    notices.push_back(
        text::to_valid_utf8("Tessarin cannot write to its data folder " + folder.string() + " (" +
                            std::string(std::strerror(errno)) + ")." + nothing_saved));
    return notices;
  }
  ::close(fd);
  ::unlink(probe.c_str());

  // Reached only once the folder is known to be writable, since setting the file aside renames
  // within it.
  auto kept = set_aside_if_unreadable(folder / file_name);
  if (!kept) {
    notices.push_back(text::to_valid_utf8("The database file " + (folder / file_name).string() +
                                          " cannot be read, and it could not be moved aside (" +
                                          kept.error() + ")." + nothing_saved));
  } else if (kept.value()) {
    notices.push_back(text::to_valid_utf8(
        "The database file could not be read: it is damaged or it is not a database. It was "
        "kept as " +
        kept.value()->string() + " and Tessarin started with a new, empty database."));
  }
  // Empty when every check passed.
  return notices;
}

}  // namespace tessarin::storage

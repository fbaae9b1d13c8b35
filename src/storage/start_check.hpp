#pragma once
// Checks of the data folder and the database file, made once at start before any page asks for
// the database. Each problem becomes a notice for the user; none stops the app.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bridge/result.hpp"

namespace tessarin::storage {

// Renames a file that SQLite cannot read as a database (not one, or damaged) to
// "{name}.unreadable-{UTC time}", with its -wal and -shm beside it, so that a fresh database is
// made in its place. Never overwrites or deletes anything. Answers the new path, nothing when
// the file is missing or readable, or an error text when it could not be moved.
Result<std::optional<std::filesystem::path>> set_aside_if_unreadable(
    const std::filesystem::path& file);

// Makes sure `folder` exists, is private and can be written, and that `file_name` inside it is
// a readable database (set aside otherwise). Answers the notices to show, in plain words.
std::vector<std::string> check_data_at_start(const std::filesystem::path& folder,
                                             const std::string& file_name);

}  // namespace tessarin::storage

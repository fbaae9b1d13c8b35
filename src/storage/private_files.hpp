#pragma once
// The user's data is theirs alone: folders 0700, files 0600, whatever the umask says.

#include <filesystem>

#include "bridge/result.hpp"

namespace tessarin::storage {

inline constexpr std::filesystem::perms kPrivateFolder = std::filesystem::perms::owner_all;
inline constexpr std::filesystem::perms kPrivateFile =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

// Creates `folder` (and missing parents) and sets it to 0700; an existing one is corrected.
// Parents that already exist keep their modes: they are not ours.
Result<bool> make_private_folder(const std::filesystem::path& folder);

// Sets an existing `folder` to 0700 and every file directly in it to 0600; a missing folder is
// left missing. For folders made by earlier versions with looser modes.
void correct_private_folder(const std::filesystem::path& folder);

// Creates an empty file with mode 0600 unless it exists; SQLite then gives its -wal and -shm
// files the same mode. A failure is left for SQLite to report in its own words.
void create_private_file(const std::filesystem::path& file);

}  // namespace tessarin::storage

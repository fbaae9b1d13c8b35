#pragma once
// A set of text files below one folder, read and written by relative path. Nothing outside the
// folder is reached: a relative path must stay below it (no "..", no absolute path, no hidden or
// empty part, no NUL) and no symbolic link is followed on the way. A write replaces each file
// atomically and only when its bytes change; it removes only files that an earlier write put
// there, which the folder's manifest lists.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/result.hpp"

namespace tessarin::files {

// Lists the files the saves wrote, one relative path a line. Hidden, so reads skip it.
inline constexpr char kFolderManifest[] = ".tessarin-files";
inline constexpr std::size_t kMaxFolderFiles = 10000;
inline constexpr std::uint64_t kMaxFolderBytes = 64ull << 20;

struct FolderFile {
  std::string path;  // relative, parts joined by '/'
  std::string text;
};

struct SkippedFile {
  std::string path;
  std::string reason;
};

struct FolderListing {
  std::vector<FolderFile> files;  // by path
  std::vector<SkippedFile> skipped;
};

struct FolderWrite {
  std::vector<std::string> written;  // in the order given
  std::vector<std::string> removed;  // by path
  std::size_t unchanged = 0;
};

// Why `relative` may not name a file below a folder; empty when it may.
std::string relative_path_fault(std::string_view relative);

// Every regular file below `root` whose name ends in `suffix` (any file when it is empty),
// skipping hidden entries. Symbolic links, other kinds of entries, unreadable files and files
// that are not UTF-8 text are listed as skipped with the reason. Fails when `root` is not a
// folder or holds more than kMaxFolderFiles files or kMaxFolderBytes bytes of them.
Result<FolderListing> read_folder_files(const std::string& root, std::string_view suffix);

// Writes `files` below `root` (an absolute path to an existing folder), creating folders as
// needed; then removes the files the manifest lists that `files` no longer holds, and the
// folders that leaves empty; then updates the manifest. Every path is checked before anything is
// written: one fault fails the whole write with a text naming the path.
Result<FolderWrite> write_folder_files(const std::string& root,
                                       const std::vector<FolderFile>& files);

}  // namespace tessarin::files

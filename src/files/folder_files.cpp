/*
 * Reads and writes sets of text files below one root folder, addressed by relative paths. Reading
 * walks the tree depth-first through Walk, sorting each folder's names, checking each entry with
 * lstat, and reading regular files under one byte budget and one file count shared by the whole
 * walk. Writing first checks every path's text, then its place on disk, before touching anything;
 * it then writes only the files whose bytes differ and removes files that the previous manifest
 * listed but this save no longer names. The manifest file in the root is the only state carried
 * from one save to the next.
 */
#include "files/folder_files.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>

#include "files/atomic_file.hpp"
#include "files/text_file.hpp"
#include "text/utf8.hpp"

namespace tessarin::files {
namespace {

// Bounds the whole relative path; kMaxPartBytes bounds each '/'-separated name within it.
constexpr std::size_t kMaxPathBytes = 1024;
constexpr std::size_t kMaxPartBytes = 255;
// The root is walked at depth 0, so a folder reached at depth 32 is listed as skipped instead of
// being entered.
constexpr int kMaxDepth = 32;
constexpr char kManifestHeader[] =
    "# Files written here by Tessarin's \"Save as folder\"; a later save removes those it no "
    "longer needs.\n";

// A slash is added only when `path` does not already end in one, so "/" joined with "a" gives
// "/a", not "//a".
std::string join(const std::string& root, std::string_view relative) {
  std::string path = root;
  if (path.empty() || path.back() != '/') path += '/';
  path += relative;
  return path;
}

// Always returns at least one part, and keeps empty ones: "" gives one empty part, "a//b" gives
// "a", "", "b", and "a/" ends in an empty part. relative_path_fault relies on those empty parts to
// refuse such paths.
std::vector<std::string_view> parts_of(std::string_view relative) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t slash = relative.find('/', start);
    parts.push_back(relative.substr(start, slash - start));
    if (slash == std::string_view::npos) return parts;
    start = slash + 1;
  }
}

// stat follows links, so the root itself may be a symbolic link to a folder; only the entries
// below it are checked with lstat.
Result<bool> is_folder(const std::string& root) {
  struct stat info {};
  if (::stat(root.c_str(), &info) != 0) return Error{root + ": " + std::strerror(errno)};
  if (!S_ISDIR(info.st_mode)) return Error{root + ": not a folder"};
  return true;
}

// Why the path's folders or the file itself may not be used: a symbolic link, or an entry of
// the wrong kind. Parts that do not exist yet are fine; the write creates them.
std::string disk_fault(const std::string& root, std::string_view relative) {
  auto parts = parts_of(relative);
  std::string path = root;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    path = join(path, parts[i]);
    struct stat info {};
    // lstat, not stat, so a link is seen as a link. The first missing part ends the check with no
    // fault, since nothing beyond it can exist.
    if (::lstat(path.c_str(), &info) != 0) {
      if (errno == ENOENT) return "";
      return std::strerror(errno);
    }
    if (S_ISLNK(info.st_mode)) return "a symbolic link is in the way";
    bool last = i + 1 == parts.size();
    if (!last && !S_ISDIR(info.st_mode)) return "a file stands where a folder is needed";
    if (last && !S_ISREG(info.st_mode)) return "not a regular file";
  }
  return "";
}

// Creates the folders of `relative` below `root`; disk_fault has already refused links.
Result<bool> make_parents(const std::string& root, std::string_view relative) {
  auto parts = parts_of(relative);
  std::string path = root;
  // Stops before the last part, which names the file itself.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    path = join(path, parts[i]);
    // EEXIST is accepted because an earlier file of the same save, or an earlier save, may already
    // have made the folder.
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return Error{std::strerror(errno)};
  }
  return true;
}

// A missing file, a non-regular entry or a different size answers false without reading anything,
// so that file gets written; only a file of equal size is read, and no further than that size.
bool same_bytes(const std::string& path, const std::string& text) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (static_cast<std::uint64_t>(info.st_size) != text.size()) return false;
  auto current = read_text_file(path, text.size());
  return current && current.value() == text;
}

// A missing, unreadable or non-regular manifest yields an empty set, so that save removes nothing.
std::set<std::string> read_manifest(const std::string& root) {
  std::set<std::string> listed;
  std::string path = join(root, kFolderManifest);
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return listed;
  auto text = read_text_file(path, 4ull << 20);
  if (!text) return listed;
  std::istringstream lines(text.value());
  std::string line;
  // A line that is not a path we could have written (a crafted "../x") is ignored.
  while (std::getline(lines, line)) {
    // '#' lines are the header that manifest_text writes.
    if (!line.empty() && line.front() != '#' && relative_path_fault(line).empty()) {
      listed.insert(line);
    }
  }
  return listed;
}

// std::set iterates in sorted order, so the same set of paths always gives the same bytes, which
// lets same_bytes skip rewriting an unchanged manifest.
std::string manifest_text(const std::set<std::string>& paths) {
  std::string text = kManifestHeader;
  for (const auto& path : paths) text += path + "\n";
  return text;
}

// Removes a file an earlier save wrote, then the folders on its way that it leaves empty.
bool remove_written(const std::string& root, const std::string& relative) {
  // Refuses anything with a link or a wrong kind of entry on its way; a file that is already gone
  // passes this check, but unlink then fails and false is returned.
  if (!disk_fault(root, relative).empty()) return false;
  std::string path = join(root, relative);
  if (::unlink(path.c_str()) != 0) return false;
  auto parts = parts_of(relative);
  // Tries the deepest folder first and never the root: for "a/b/c.txt" it removes "a/b", then "a",
  // stopping at the first one that is not empty. A path of one part has no folders to try.
  for (std::size_t depth = parts.size() - 1; depth > 0; --depth) {
    std::string folder = root;
    for (std::size_t i = 0; i < depth; ++i) folder = join(folder, parts[i]);
    if (::rmdir(folder.c_str()) != 0) break;  // not empty: it holds something else
  }
  return true;
}

// State shared across the whole recursion: the listing, the running byte count against
// kMaxFolderBytes, and `failure`, which stops the walk once it is set. `root` is a reference and
// must outlive the walk.
struct Walk {
  const std::string& root;
  std::string_view suffix;
  FolderListing listing;
  std::uint64_t bytes = 0;
  std::string failure;

  void skip(const std::string& relative, std::string reason) {
    listing.skipped.push_back({text::to_valid_utf8(relative), std::move(reason)});
  }

  void read_file(const std::string& relative, const std::string& path) {
    // Checked before reading, so kMaxFolderFiles files are accepted and the one after them fails
    // the walk.
    if (listing.files.size() >= kMaxFolderFiles) {
      failure = "the folder holds more than " + std::to_string(kMaxFolderFiles) + " files";
      return;
    }
    // Passes what is left of the byte budget as the limit, so a file that would take the total
    // past it is refused by the read.
    auto text = read_text_file(path, kMaxFolderBytes - bytes);
    if (!text) {
      // When nothing has been read yet, a file too large on its own is listed as skipped instead
      // of failing the walk. This test relies on the read's error text containing "larger than".
      if (bytes > 0 && text.error().find("larger than") != std::string::npos) {
        failure = "the folder's files are larger than 64 MB together";
        return;
      }
      std::string prefix = "could not read " + path + ": ";
      std::string reason = text.error();
      // Leaves just the cause as the skip reason when the error begins with that prefix.
      if (reason.starts_with(prefix)) reason.erase(0, prefix.size());
      return skip(relative, reason);
    }
    if (!text::is_valid_utf8(text.value())) return skip(relative, "not UTF-8 text");
    bytes += text.value().size();
    listing.files.push_back({relative, std::move(text.value())});
  }

  void folder(const std::string& relative, int depth) {
    std::string path = relative.empty() ? root : join(root, relative);
    // closedir runs on every return, including the early ones taken when `failure` is set.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
    if (!dir) {
      if (relative.empty())
        failure = root + ": " + std::strerror(errno);
      else
        skip(relative, std::strerror(errno));
      return;
    }
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir.get())) {
      // Drops every name that begins with '.', which covers ".", ".." and the manifest.
      if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    }
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
      // A failure set deeper in the recursion, or by read_file, also stops this folder's loop.
      if (!failure.empty()) return;
      std::string child = relative.empty() ? name : join(relative, name);
      std::string child_path = join(root, child);
      struct stat info {};
      if (::lstat(child_path.c_str(), &info) != 0) {
        skip(child, std::strerror(errno));
      } else if (!text::is_valid_utf8(child)) {
        skip(child, "the name is not UTF-8");
      } else if (S_ISLNK(info.st_mode)) {
        skip(child, "a symbolic link, not followed");
      } else if (S_ISDIR(info.st_mode)) {
        if (depth >= kMaxDepth)
          skip(child, "folders nested too deep");
        else
          folder(child, depth + 1);
      } else if (!name.ends_with(suffix)) {
        continue;
      } else if (!S_ISREG(info.st_mode)) {
        skip(child, "not a regular file");
      } else {
        read_file(child, child_path);
      }
    }
  }
};

}  // namespace

// The checks run in this order, so ".." reports leaving the folder before the hidden-name rule,
// which refuses "." and any other name beginning with a dot, can apply.
std::string relative_path_fault(std::string_view relative) {
  if (relative.empty()) return "an empty path";
  if (relative.size() > kMaxPathBytes) return "the path is too long";
  if (relative.find('\0') != std::string_view::npos) return "the path holds a NUL character";
  if (relative.front() == '/') return "an absolute path";
  for (std::string_view part : parts_of(relative)) {
    if (part.empty()) return "an empty part in the path";
    if (part == "..") return "the path leads out of the folder";
    if (part.front() == '.') return "a hidden name";
    if (part.size() > kMaxPartBytes) return "a name in the path is too long";
  }
  return "";
}

Result<FolderListing> read_folder_files(const std::string& root, std::string_view suffix) {
  auto folder = is_folder(root);
  if (!folder) return Error{"could not read " + folder.error()};
  // The walk starts with an empty listing, a zero byte count and no failure.
  Walk walk{root, suffix, {}, 0, {}};
  walk.folder("", 0);
  if (!walk.failure.empty()) return Error{"could not read " + root + ": " + walk.failure};
  return std::move(walk.listing);
}

Result<FolderWrite> write_folder_files(const std::string& root,
                                       const std::vector<FolderFile>& files) {
  auto refuse = [](const std::string& path, const std::string& reason) {
    return Error{"cannot write " + path + ": " + reason};
  };
  if (root.empty() || root.front() != '/') return refuse(root, "not an absolute path");
  auto folder = is_folder(root);
  if (!folder) return Error{"cannot write " + folder.error()};
  if (files.size() > kMaxFolderFiles) {
    return refuse(root, "more than " + std::to_string(kMaxFolderFiles) + " files");
  }
  // All paths are checked as text first, then on disk, so a single fault refuses the whole save
  // before any file is written.
  std::set<std::string> paths;
  for (const auto& file : files) {
    if (auto fault = relative_path_fault(file.path); !fault.empty())
      return refuse(file.path, fault);
    // A path given twice refuses the save instead of letting the later text replace the earlier
    // one.
    if (!paths.insert(file.path).second) return refuse(file.path, "given twice");
  }
  for (const auto& file : files) {
    if (auto fault = disk_fault(root, file.path); !fault.empty()) return refuse(file.path, fault);
  }

  FolderWrite report;
  // Read before any write, so it names what the previous save left, not what this one is adding.
  std::set<std::string> listed = read_manifest(root);
  std::set<std::string> done;
  for (const auto& file : files) {
    std::string path = join(root, file.path);
    // An unchanged file still counts as done by this save, both for the manifest written on a
    // later failure and so that it is not removed.
    if (same_bytes(path, file.text)) {
      ++report.unchanged;
      done.insert(file.path);
      continue;
    }
    auto parents = make_parents(root, file.path);
    // A failure to create the folders is turned into a write error, so both cases take the same
    // error path below.
    auto written = parents ? write_file_atomically(file.text, path)
                           : Result<std::size_t>(Error{parents.error()});
    if (!written) {
      // What this save put there so far stays listed, so a later save can remove it.
      listed.insert(done.begin(), done.end());
      (void)write_file_atomically(manifest_text(listed), join(root, kFolderManifest));
      return refuse(file.path, written.error());
    }
    done.insert(file.path);
    report.written.push_back(file.path);
  }

  // Only paths in the old manifest that this save does not name are removed; a removal that fails
  // is not reported.
  for (const auto& stale : listed) {
    if (!paths.contains(stale) && remove_written(root, stale)) report.removed.push_back(stale);
  }
  std::string manifest = join(root, kFolderManifest);
  std::string text = manifest_text(paths);
  // The manifest is rewritten only when the listed paths changed.
  if (!same_bytes(manifest, text)) {
    auto written = write_file_atomically(text, manifest);
    // The error names the manifest, not one of the given files.
    if (!written) return refuse(kFolderManifest, written.error());
  }
  return report;
}

}  // namespace tessarin::files

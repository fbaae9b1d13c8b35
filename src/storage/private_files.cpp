/*
 * Gives the data folder, its direct entries and new files owner-only modes. Only
 * make_private_folder reports anything, and only a failure to create; the other steps ignore their
 * errors and leave them to surface when the path is written.
 */
#include "storage/private_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include "text/utf8.hpp"

namespace tessarin::storage {

namespace fs = std::filesystem;

Result<bool> make_private_folder(const fs::path& folder) {
  std::error_code error;
  // An existing folder sets no error here, so it also gets its mode replaced below.
  fs::create_directories(folder, error);
  if (!error) {
    // A folder that cannot be changed (a read-only file system) is reported when writing fails.
    std::error_code ignored;
    fs::permissions(folder, kPrivateFolder, fs::perm_options::replace, ignored);
  }
  if (error) {
    return Error{text::to_valid_utf8("could not create the data folder " + folder.string() + ": " +
                                     error.message())};
  }
  return true;
}

void correct_private_folder(const fs::path& folder) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) return;
  fs::permissions(folder, kPrivateFolder, fs::perm_options::replace, error);
  // When the folder cannot be listed, the iterator is empty and its entries keep their modes.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    std::error_code ignored;
    if (entry.is_symlink(ignored)) continue;  // never follow a link out of the folder
    if (entry.is_regular_file(ignored)) {
      fs::permissions(entry.path(), kPrivateFile, fs::perm_options::replace, ignored);
    } else if (entry.is_directory(ignored)) {
      fs::permissions(entry.path(), kPrivateFolder, fs::perm_options::replace, ignored);
    }
  }
}

void create_private_file(const fs::path& file) {
  // O_EXCL makes an existing file fail to open, so its mode is left untouched.
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
}

}  // namespace tessarin::storage

#pragma once
// Database identifiers ("sqlite:tessarin.db") and the files they name in the data folder.

#include <filesystem>
#include <functional>
#include <string>

#include "bridge/result.hpp"

namespace tessarin::storage {

using FolderSource = std::function<Result<std::filesystem::path>()>;

// The file name part of an identifier, checked to stay inside the data folder.
Result<std::string> file_name_of(const std::string& identifier);

// Creates the data folder if missing and, for a file that does not exist yet, creates it in
// write-ahead-log mode. An existing file is left as it is. Answers the file's path.
Result<std::filesystem::path> prepare_database_file(const FolderSource& folder,
                                                    const std::string& file_name);

}  // namespace tessarin::storage

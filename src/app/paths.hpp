#pragma once
// Per-user folders named after the identifier (XDG base directories).

#include <filesystem>

#include "bridge/result.hpp"

namespace tessarin::app {

// $XDG_CONFIG_HOME (else ~/.config) / identifier: where the database lives. Not created here.
Result<std::filesystem::path> config_dir();
// The webview's own data and cache.
std::filesystem::path webview_data_dir();
std::filesystem::path webview_cache_dir();

// Makes the folders above private to the user (0700, files in them 0600) where they already
// exist: earlier versions left them readable by everyone.
void correct_data_folder_modes();

}  // namespace tessarin::app

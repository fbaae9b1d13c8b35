/*
 * Works out the per-user folders from the environment on each call, each of them under the product
 * identifier. Only config_dir reports a failure; the webview folders take whatever xdg_dir gives.
 */
#include "app/paths.hpp"

#include <cstdlib>

#include "app/identity.hpp"
#include "storage/private_files.hpp"

namespace tessarin::app {
namespace {

// Read from the environment on each call so that tests can point the folders elsewhere.
std::filesystem::path xdg_dir(const char* variable, const char* fallback_under_home) {
  const char* value = std::getenv(variable);
  // An unset, empty or relative value is ignored and HOME is used instead. Example:
  // XDG_CONFIG_HOME=/tmp/c gives /tmp/c/<identifier>, while "rel/c" falls back to $HOME/.config.
  if (value && *value && std::filesystem::path(value).is_absolute()) return value;
  const char* home = std::getenv("HOME");
  // An empty path means neither variable could be used; config_dir turns it into an error.
  if (!home || !*home) return {};
  return std::filesystem::path(home) / fallback_under_home;
}

}  // namespace

Result<std::filesystem::path> config_dir() {
  std::filesystem::path base = xdg_dir("XDG_CONFIG_HOME", ".config");
  if (base.empty()) {
    return Error{
        "cannot determine the configuration folder: neither XDG_CONFIG_HOME nor HOME is set"};
  }
  return base / kIdentity.identifier;
}

std::filesystem::path webview_data_dir() {
  return xdg_dir("XDG_DATA_HOME", ".local/share") / kIdentity.identifier / "webview";
}

std::filesystem::path webview_cache_dir() {
  return xdg_dir("XDG_CACHE_HOME", ".cache") / kIdentity.identifier / "webview";
}

void correct_data_folder_modes() {
  if (auto config = config_dir()) storage::correct_private_folder(config.value());
  // For each webview folder, both the identifier folder above it and the folder itself are
  // corrected.
  for (const std::filesystem::path& webview : {webview_data_dir(), webview_cache_dir()}) {
    storage::correct_private_folder(webview.parent_path());
    storage::correct_private_folder(webview);
  }
}

}  // namespace tessarin::app

#include "app/paths.hpp"

#include <cstdlib>

#include "app/identity.hpp"

namespace tessarin::app {
namespace {

// Read from the environment on each call so that tests can point the folders elsewhere.
std::filesystem::path xdg_dir(const char* variable, const char* fallback_under_home) {
  const char* value = std::getenv(variable);
  if (value && *value && std::filesystem::path(value).is_absolute()) return value;
  const char* home = std::getenv("HOME");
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

}  // namespace tessarin::app

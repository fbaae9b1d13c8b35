/*
 * Opens a URL with the desktop's default handler through GIO and reports failure as text.
 */
#include "platform/common/gio_launcher.hpp"

#include <gio/gio.h>

#include <string>

namespace tessarin::platform {

static std::string launch_failure_text(std::string_view url, const char* reason) {
  return "could not open " + std::string(url) + ": " + reason;
}

std::string GioLauncher::launch(std::string_view url) {
  GError* error = nullptr;
  std::string address(url);
  // An empty string means success; otherwise GIO's message, or a fallback text, is returned.
  if (g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error)) return {};
  std::string text = launch_failure_text(url, error ? error->message : "unknown failure");
  g_clear_error(&error);
  return text;
}

}  // namespace tessarin::platform

#pragma once
// The script the host injects into every page before the page's own scripts run.

#include <string>
#include <string_view>

namespace tessarin::bridge {

// The bridge carrying the window's per-launch key, then the link interceptor: one script, so
// that both backends inject the same text.
std::string page_startup_script(std::string_view key);

}  // namespace tessarin::bridge

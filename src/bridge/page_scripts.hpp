#pragma once
// The scripts the host injects into every page before the page's own scripts run.

#include <string>
#include <string_view>

namespace tessarin::bridge {

// The bridge script carrying the window's per-launch key.
std::string bridge_script(std::string_view key);
std::string_view link_interceptor_script();

}  // namespace tessarin::bridge

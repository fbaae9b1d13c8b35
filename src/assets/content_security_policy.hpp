#pragma once
// The content security policy every document of the app is served with: scripts, styles,
// images and connections only from the app's own origin, so a script that finds its way into
// the document from anywhere else never runs.

#include <string>
#include <string_view>
#include <vector>

namespace tessarin::assets {

// `inline_script_hashes` are "sha256-…" sources for scripts a backend writes into the page
// itself; the app's own scripts are files.
std::string content_security_policy(const std::vector<std::string>& inline_script_hashes = {});

}  // namespace tessarin::assets

#pragma once
// What the link opener may hand to the system: web and mail addresses only, parsed and written
// anew, so the handler never sees the page's raw text.

#include <string>
#include <string_view>

#include "bridge/result.hpp"

namespace tessarin::bridge {

// The re-serialised address, or "Not allowed to open url {url}" for anything else: another
// scheme, control characters, no host, or text that is not a URL. Mail parameters that would
// attach files are dropped.
Result<std::string> outside_address(std::string_view url);

}  // namespace tessarin::bridge

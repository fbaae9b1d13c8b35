#include "assets/content_security_policy.hpp"

namespace tessarin::assets {

std::string content_security_policy(const std::vector<std::string>& inline_script_hashes) {
  std::string scripts = "script-src 'self'";
  for (const std::string& hash : inline_script_hashes) scripts += " '" + hash + "'";
  // Images may come from blob: addresses the page makes itself (a response's image preview).
  // Styles may be inline: the splash page carries its sheet and the toasts add theirs. A style
  // cannot run code or reach the host.
  return "default-src 'self'; " + scripts +
         "; style-src 'self' 'unsafe-inline'; img-src 'self' blob:; font-src 'self'; "
         "connect-src 'self'; object-src 'none'; base-uri 'none'; form-action 'none'; "
         "frame-ancestors 'none'";
}

}  // namespace tessarin::assets

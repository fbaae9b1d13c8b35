#include "bridge/opener_plugin.hpp"

#include "bridge/args.hpp"
#include "bridge/outside_address.hpp"

namespace tessarin::bridge {

void OpenerPlugin::call(std::string_view operation, const Json& args, Completion done) {
  if (operation != "open_url") {
    // Revealing files is allowed by the table but nothing here offers it: pages get no path access.
    return done(Error{"opener operation " + std::string(operation) + " is not supported"});
  }
  auto url = string_arg(args, "url", "open_url");
  if (!url) return done(Error{url.error()});
  auto address = outside_address(url.value());
  if (!address) return done(Error{address.error()});
  std::string failure = launcher_.launch(address.value());
  if (!failure.empty()) return done(Error{failure});
  done(Json(nullptr));
}

}  // namespace tessarin::bridge

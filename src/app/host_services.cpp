/*
 * Builds the services and fills the dispatcher: shell commands, file commands, secret commands,
 * then the HTTP commands and store_history_body. Several commands capture `this`, so the
 * dispatcher must not be used after HostServices is gone.
 */
#include "app/host_services.hpp"

#include "app/history_body_command.hpp"
#include "app/paths.hpp"
#include "bridge/args.hpp"
#include "bridge/commands/shell_commands.hpp"
#include "storage/migrations.hpp"

namespace tessarin::app {

HostServices::HostServices(bridge::WindowHost& windows, bridge::UrlLauncher& launcher,
                           http::HttpOptions http_options)
    : sql_(config_dir, {{kDatabaseIdentifier, storage::app_migrations()}}),
      opener_(launcher),
      http_(std::move(http_options)) {
  bridge::add_shell_commands(commands_, windows, chosen_);
  files_.add_to(commands_);
  secrets_.add_to(commands_);
  commands_.add("make_http_request", [this](const Json& args, Completion done) {
    http_.make_http_request(args, std::move(done));
  });
  commands_.add("release_response", [this](const Json& args, const Completion& done) {
    http_.release_response(args, done);
  });
  // The body goes only where the user chose, in a save dialog, to put it.
  commands_.add("save_response", [this](const Json& args, Completion done) {
    auto path = bridge::string_arg(args, "path", "save_response");
    if (!path) return done(Error{path.error()});
    // The path must match one that a save dialog returned; otherwise the answer is
    // kNotChosenForWriting and the HTTP service is never called.
    if (!chosen_.was_chosen(bridge::DialogKind::Save, path.value())) {
      return done(Error{kNotChosenForWriting});
    }
    http_.save_response(args, std::move(done));
  });
  add_history_body_command(commands_, http_.responses(), sql_);
  commands_.add("cancel_http_request", [this](const Json& args, const Completion& done) {
    http_.cancel_http_request(args, done);
  });
}

// The pools are closed here as well, so they close even when shut_down was never called; after an
// explicit call, close_all runs a second time.
HostServices::~HostServices() {
  shut_down();
}

void HostServices::shut_down() {
  sql_.close_all();
}

}  // namespace tessarin::app

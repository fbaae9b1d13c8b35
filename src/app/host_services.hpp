#pragma once
// What the host registers at start, in this order: the SQL service with the schema migrations,
// the link opener, then the application commands.

#include <vector>

#include "app/file_commands.hpp"
#include "app/import_route.hpp"
#include "app/secret_commands.hpp"
#include "bridge/chosen_paths.hpp"
#include "bridge/command_dispatcher.hpp"
#include "bridge/opener_plugin.hpp"
#include "bridge/window_host.hpp"
#include "http/http_service.hpp"
#include "storage/sql_plugin.hpp"

namespace tessarin::app {

inline constexpr const char* kDatabaseIdentifier = "sqlite:tessarin.db";

class HostServices {
 public:
  HostServices(bridge::WindowHost& windows, bridge::UrlLauncher& launcher,
               http::HttpOptions http_options = {});
  ~HostServices();

  std::vector<bridge::Plugin*> plugins() { return {&sql_, &opener_}; }
  const bridge::CommandDispatcher& commands() const { return commands_; }
  // Response bodies kept for the pages, served on the private origin.
  const http::ResponseStore& responses() const { return http_.responses(); }
  // Chosen files and batches that the page's workers read and fill on the private origin.
  ImportSources import_sources() { return {chosen_files_, sql_}; }
  // Closes every database pool; called when the event loop has ended.
  void shut_down();

 private:
  storage::SqlPlugin sql_;
  bridge::OpenerPlugin opener_;
  http::HttpService http_;
  bridge::ChosenPaths chosen_;  // what the file dialogs answered, for commands that touch files
  ChosenFiles chosen_files_;    // chosen files under ids, fetched by the page's workers
  FileCommands files_{chosen_, chosen_files_};
  SecretCommands secrets_;
  bridge::CommandDispatcher commands_;
};

}  // namespace tessarin::app

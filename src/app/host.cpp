/*
 * Builds the Host in a private constructor whose result start() checks. The services are built
 * first as members, then the context. When the context fails, the constructor stops at once and
 * start returns nullptr. Otherwise it corrects the folder modes, gathers the start notices and
 * creates the bridge with keys for the window labels.
 */
#include "app/host.hpp"

#include "app/paths.hpp"
#include "storage/database_file.hpp"
#include "storage/start_check.hpp"

namespace tessarin::app {

Host::Host(bridge::WindowHost& windows, bridge::UrlLauncher& launcher,
           bridge::Bridge::Post post_to_main)
    : services_(windows, launcher), context_(build_app_context_on_context_thread()) {
  // Without a context there are no windows or permissions to build on, so `bridge_` stays empty
  // and start throws the host away.
  if (!context_) return;
  correct_data_folder_modes();
  auto folder = config_dir();
  auto file = storage::file_name_of(std::string(kDatabaseIdentifier));
  // Without a configuration folder, a single notice stands in for the start checks. When no file
  // name can be made from the identifier, the notices stay empty.
  if (!folder) {
    notices_.push_back("Tessarin " + folder.error() + ". Nothing you change can be saved.");
  } else if (file) {
    notices_ = storage::check_data_at_start(folder.value(), file.value());
  }
  std::vector<std::string> labels;
  labels.reserve(context_->windows.size());
  for (const auto& window : context_->windows) labels.push_back(window.label);
  bridge_.emplace(bridge::WindowKeys(labels), *context_->permissions, services_.commands(),
                  services_.plugins(), std::move(post_to_main));
}

std::unique_ptr<Host> Host::start(bridge::WindowHost& windows, bridge::UrlLauncher& launcher,
                                  bridge::Bridge::Post post_to_main) {
  std::unique_ptr<Host> host(new Host(windows, launcher, std::move(post_to_main)));
  if (!host->context_) return nullptr;
  return host;
}

}  // namespace tessarin::app

// Tessarin: start-up of the product on GTK and WebKitGTK.

#include <gtk/gtk.h>

#include <cstring>
#include <iostream>

#include "app/app_context.hpp"
#include "app/host_services.hpp"
#include "platform/common/gio_launcher.hpp"
#include "platform/common/main_loop.hpp"
#include "platform/gtk/gtk_shell.hpp"

int main(int argc, char** argv) {
  using namespace tessarin;
  // One argument is understood, for WebDriver sessions; everything else is ignored.
  platform::ShellOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) options.automation = true;
  }
  int gtk_argc = 1;
  char** gtk_argv = argv;
  if (!gtk_init_check(&gtk_argc, &gtk_argv)) {
    std::cerr << "error while running the application: cannot open the display" << std::endl;
    return 101;
  }

  // Registration in order (SQL service, link opener, commands), then the context on its own
  // thread, then the windows.
  platform::GtkShell shell(options);
  platform::GioLauncher launcher;
  app::HostServices services(shell, launcher);
  auto context = app::build_app_context_on_context_thread();
  if (!context) return 101;
  std::vector<std::string> labels;
  for (const auto& window : context->windows) labels.push_back(window.label);
  bridge::WindowKeys keys(labels);
  bridge::Bridge bridge(keys, *context->permissions, services.commands(), services.plugins(),
                        platform::post_to_main);
  shell.set_bridge(&bridge, &keys);

  int exit_code = shell.run(*context);
  services.shut_down();
  return exit_code;
}

// tessarin: the product, on GTK and WebKitGTK.

#include <gtk/gtk.h>

#include <cstring>
#include <iostream>

#include "app/host.hpp"
#include "platform/common/allocator.hpp"
#include "platform/common/gio_launcher.hpp"
#include "platform/common/heap_return.hpp"
#include "platform/common/main_loop.hpp"
#include "platform/gtk/gtk_shell.hpp"
#include "platform/gtk/gtk_windows.hpp"

namespace {

int run(int argc, char** argv) {
  using namespace tessarin;
  platform::share_malloc_arenas();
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

  // Outlives the host, whose calls tell it when a burst is over.
  platform::HeapReturn heap_return;
  // Registration in order (SQL service, link opener, commands), then the context on its own
  // thread, then the windows.
  platform::MainQueue main_queue;
  platform::GtkWindows windows(main_queue);
  platform::GioLauncher launcher;
  auto host = app::Host::start(windows, launcher, [&main_queue](std::function<void()> task) {
    main_queue.post(std::move(task));
  });
  if (!host) return 101;
  host->when_calls_settled([&heap_return] { heap_return.settled(); });
  options.notices = host->start_notices();

  int exit_code = platform::GtkShell(host->context(), host->bridge(), host->responses(),
                                     host->import_sources(), windows, options)
                      .run();
  host->shut_down();
  return exit_code;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "error while running the application: " << e.what() << std::endl;
    return 101;
  }
}

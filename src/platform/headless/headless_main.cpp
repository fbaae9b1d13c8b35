// tessarin-headless: serves the app's document and bridge on loopback for browser tests.
//
//   tessarin-headless [--port N]
// Prints one line {"origin":…,"keys":{…}} when ready; runs until SIGTERM, SIGINT or stdin closes.

#include <glib-unix.h>
#include <glib.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "app/host.hpp"
#include "platform/common/allocator.hpp"
#include "platform/common/heap_return.hpp"
#include "platform/common/main_loop.hpp"
#include "platform/common/owned.hpp"
#include "platform/headless/headless_server.hpp"

namespace {

using tessarin::platform::Owned;

// Returns G_SOURCE_REMOVE, so this source quits the loop once and is then removed.
gboolean quit_loop(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_REMOVE;
}

// Drains stdin without using what it reads; end of file, a read error or a hang-up ends the loop,
// so closing the pipe stops the server.
gboolean on_stdin(GIOChannel* channel, GIOCondition condition, gpointer loop) {
  char buffer[256];
  gsize read = 0;
  GIOStatus status = (condition & G_IO_IN)
                         ? g_io_channel_read_chars(channel, buffer, sizeof buffer, &read, nullptr)
                         : G_IO_STATUS_EOF;
  if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR || (condition & G_IO_HUP)) {
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

int run(int argc, char** argv) {
  using namespace tessarin;
  platform::share_malloc_arenas();
  int port = 0;
  // A flag counts only when a value follows it; the last --port wins, and atoi turns a non-number
  // into 0, which lets the system pick a free port.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--port") == 0) port = std::atoi(argv[i + 1]);
  }
  // Ignored so that writing to a closed socket or pipe returns an error instead of ending the
  // process.
  std::signal(SIGPIPE, SIG_IGN);

  // Outlives the host, whose calls tell it when a burst is over.
  platform::HeapReturn heap_return;
  // Declared before the windows, host and server that post to it, so it is destroyed after them.
  platform::MainQueue main_queue;
  platform::DialogQueue dialogs;
  platform::RecordedWindows windows(main_queue, dialogs);
  platform::RecordedLauncher launcher;
  auto host = app::Host::start(windows, launcher, [&main_queue](std::function<void()> task) {
    main_queue.post(std::move(task));
  });
  if (!host) return 101;
  host->when_calls_settled([&heap_return] { heap_return.settled(); });
  for (const std::string& text : host->start_notices()) windows.show_notice(text);
  platform::HeadlessServer server(
      host->context(), host->bridge(), windows, launcher, host->responses(), host->import_sources(),
      dialogs, [&main_queue](std::function<void()> task) { main_queue.post(std::move(task)); });
  // With port 0, the origin carries the port the system actually bound, read back by listen.
  auto origin = server.listen(port);
  if (!origin) {
    std::cerr << origin.error() << std::endl;
    return 1;
  }

  Owned<GMainLoop, g_main_loop_unref> loop(g_main_loop_new(nullptr, FALSE));
  // SIGTERM, SIGINT and stdin closing all end the same loop, after which the host shuts down.
  g_unix_signal_add(SIGTERM, quit_loop, loop.get());
  g_unix_signal_add(SIGINT, quit_loop, loop.get());
  Owned<GIOChannel, g_io_channel_unref> input(g_io_channel_unix_new(0));
  g_io_channel_set_encoding(input.get(), nullptr, nullptr);
  g_io_add_watch(input.get(), GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), on_stdin, loop.get());

  // The ready line maps each configured window's label to its bridge key, so a test can call the
  // bridge as that window; endl flushes it, so a reader waiting on the pipe sees it at once.
  Json ready = {{"origin", origin.value()}, {"keys", Json::object()}};
  for (const auto& window : host->context().windows) {
    ready["keys"][window.label] = host->bridge().keys().key_for(window.label);
  }
  std::cout << ready.dump() << std::endl;

  g_main_loop_run(loop.get());
  // Runs after the loop stops but while the server, queues and windows are still alive.
  host->shut_down();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // An exception escaping run is reported and gives the same exit code as a failed host start.
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "tessarin-headless stopped: " << e.what() << std::endl;
    return 101;
  }
}

#include "bridge/commands/shell_commands.hpp"

#include "bridge/args.hpp"
#include "bridge/file_dialog.hpp"
#include "bridge/window_labels.hpp"

namespace tessarin::bridge {

void greet(const Json& args, const Completion& done) {
  auto name = string_arg(args, "name", "greet");
  if (!name) return done(Error{name.error()});
  done(Json("Hello, " + name.value() + "! You've been greeted from Tessarin!"));
}

void close_splashscreen(WindowHost& windows, const Completion& done) {
  // Window work belongs to the main loop; posted tasks run there in order, so the main window
  // is shown and focused before the splash goes. Missing windows are skipped.
  windows.post([&windows] {
    if (windows.show(kMainWindow)) windows.focus(kMainWindow);
  });
  windows.post([&windows] { windows.close(kSplashWindow); });
  done(Json(nullptr));
}

void add_shell_commands(CommandDispatcher& dispatcher, WindowHost& windows, ChosenPaths& chosen) {
  dispatcher.add("greet", greet);
  dispatcher.add("close_splashscreen", [&windows](const Json&, const Completion& done) {
    close_splashscreen(windows, done);
  });
  dispatcher.add(kDialogCommand, [&windows, &chosen](const Json& args, Completion done) {
    open_file_dialog(windows, chosen, args, std::move(done));
  });
  dispatcher.add(kFolderDialogCommand, [&windows, &chosen](const Json& args, Completion done) {
    choose_folder(windows, chosen, args, std::move(done));
  });
}

}  // namespace tessarin::bridge

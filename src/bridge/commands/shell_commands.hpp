#pragma once
// The host's own application commands: greet, close_splashscreen, open_file_dialog and
// choose_folder.

#include "bridge/chosen_paths.hpp"
#include "bridge/command_dispatcher.hpp"
#include "bridge/window_host.hpp"

namespace tessarin::bridge {

// Answers at once, on the calling thread, with a greeting that contains `name`.
void greet(const Json& args, const Completion& done);

// Posts show and focus of "main", then close of "splashscreen", and answers null at once.
void close_splashscreen(WindowHost& windows, const Completion& done);

// `chosen` remembers the paths the file dialogs answered; it outlives the dispatcher.
void add_shell_commands(CommandDispatcher& dispatcher, WindowHost& windows, ChosenPaths& chosen);

}  // namespace tessarin::bridge

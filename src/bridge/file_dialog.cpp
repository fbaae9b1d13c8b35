/*
 * Turns page arguments into a dialog request, opens the dialog on the main loop through the window
 * host, and answers the chosen path or null. A chosen path is remembered under the dialog's kind
 * before the answer goes out, so a command that follows the answer finds it in ChosenPaths.
 * Without an override, WindowHost::choose_file answers as if the user cancelled.
 */
#include "bridge/file_dialog.hpp"

#include "bridge/args.hpp"
#include "bridge/chosen_paths.hpp"
#include "bridge/window_host.hpp"

namespace tessarin::bridge {

Result<FileDialogRequest> read_file_dialog_request(const Json& args) {
  auto kind = string_arg(args, "kind", kDialogCommand);
  if (!kind) return Error{kind.error()};
  FileDialogRequest request;
  // "open" leaves the request's kind at its default, and any text other than "open" or "save" is
  // refused. An absent title or suggested_name becomes empty.
  if (kind.value() == "save") {
    request.kind = DialogKind::Save;
  } else if (kind.value() != "open") {
    return Error{invalid_args_text("kind", kDialogCommand, R"(expected "open" or "save")")};
  }
  auto title = optional_string_arg(args, "title", kDialogCommand);
  if (!title) return Error{title.error()};
  auto name = optional_string_arg(args, "suggested_name", kDialogCommand);
  if (!name) return Error{name.error()};
  request.title = title.value().value_or("");
  request.suggested_name = name.value().value_or("");
  return request;
}

// Taken by value for the overrides, which keep the callback until the user answers.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void WindowHost::choose_file(const FileDialogRequest& /*request*/, FileChosen done) {
  done(std::nullopt);
}

namespace {

// Opens the dialog on the main loop; a chosen path is remembered under the dialog's kind.
void ask(WindowHost& windows, ChosenPaths& chosen, FileDialogRequest request, Completion done) {
  windows.post([&windows, &chosen, request = std::move(request), done = std::move(done)] {
    // request and done are moved into the posted task, and the inner callback copies done, since
    // the host may keep the callback until the user answers.
    windows.choose_file(request,
                        [&chosen, kind = request.kind, done](std::optional<std::string> path) {
                          if (!path) return done(Json(nullptr));
                          chosen.remember(kind, *path);
                          done(Json(std::move(*path)));
                        });
  });
}

}  // namespace

void open_file_dialog(WindowHost& windows, ChosenPaths& chosen, const Json& args, Completion done) {
  auto request = read_file_dialog_request(args);
  if (!request) return done(Error{request.error()});
  ask(windows, chosen, std::move(request.value()), std::move(done));
}

void choose_folder(WindowHost& windows, ChosenPaths& chosen, const Json& args, Completion done) {
  auto title = optional_string_arg(args, "title", kFolderDialogCommand);
  if (!title) return done(Error{title.error()});
  auto start = optional_string_arg(args, "start_folder", kFolderDialogCommand);
  if (!start) return done(Error{start.error()});
  FileDialogRequest request;
  // Follows the same path as the file dialog, with Folder as the kind and start_folder in place of
  // suggested_name.
  request.kind = DialogKind::Folder;
  request.title = title.value().value_or("");
  request.start_folder = start.value().value_or("");
  ask(windows, chosen, std::move(request), std::move(done));
}

}  // namespace tessarin::bridge

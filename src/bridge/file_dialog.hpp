#pragma once
// open_file_dialog and choose_folder: ask the user for a file or a folder through the backend's
// dialog. The page gets a path (or null when the user cancels), never the file's contents.

#include <functional>
#include <optional>
#include <string>

#include "bridge/result.hpp"

namespace tessarin::bridge {

class WindowHost;
class ChosenPaths;

enum class DialogKind { Open, Save, Folder };

struct FileDialogRequest {
  DialogKind kind = DialogKind::Open;
  std::string title;           // empty: the backend's own
  std::string suggested_name;  // a save dialog's starting file name
  std::string start_folder;    // a folder dialog's first folder; empty: the home folder
};

// Called exactly once on the main loop: the absolute path chosen, or nothing when cancelled.
using FileChosen = std::function<void(std::optional<std::string>)>;

inline constexpr char kDialogCommand[] = "open_file_dialog";
inline constexpr char kFolderDialogCommand[] = "choose_folder";

// Arguments `kind` ("open" or "save"), optional `title` and `suggested_name`.
Result<FileDialogRequest> read_file_dialog_request(const Json& args);

// Reads the arguments, then opens the dialog on the main loop; answers the path or null. A chosen
// path is remembered in `chosen` under the dialog's kind.
void open_file_dialog(WindowHost& windows, ChosenPaths& chosen, const Json& args, Completion done);

// `choose_folder {title?, start_folder?}`: the same for a folder, remembered under
// DialogKind::Folder. The starting folder only places the dialog; it grants nothing.
void choose_folder(WindowHost& windows, ChosenPaths& chosen, const Json& args, Completion done);

}  // namespace tessarin::bridge

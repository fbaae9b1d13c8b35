#pragma once
// Every application command, with the windows that may call it. Commands added after the first
// three belong to the main window only, and only from the app's own origin.

#include <string_view>

#include "bridge/permission_table.hpp"

namespace tessarin::bridge {

struct CommandRule {
  std::string_view name;
  std::string_view window_pattern;  // "*": any window, from any origin, as the first three were
};

inline constexpr CommandRule kCommandTable[] = {
    {"greet", "*"},
    {"close_splashscreen", "*"},
    {"make_http_request", "*"},
    {"cancel_http_request", "main"},  // stops a make_http_request call by its request id
    {"open_file_dialog", "main"},     // the system's file chooser; answers a path or null
    {"release_response", "main"},     // frees a kept response body
    {"save_response", "main"},        // writes a kept body to a path the user chose
    {"store_history_body", "main"},   // a kept body's head into a history record
    {"read_text_file", "main"},       // a file chosen in an open dialog, as text (capped)
    {"keep_chosen_file", "main"},     // an id under which workers fetch a chosen file's bytes
    {"write_text_file", "main"},      // text into a file chosen in a save dialog
    {"choose_folder", "main"},        // the system's folder chooser; answers a path or null
    {"read_folder_files", "main"},    // the text files below a folder chosen in a folder dialog
    {"write_folder_files", "main"},   // text files below a folder chosen in a folder dialog
    {"secret_status", "main"},        // is a Secret Service there, and its keyring open
    {"store_secret", "main"},         // a secret value into the desktop's keyring
    {"lookup_secrets", "main"},       // the keyring's values of a project (or part of one)
    {"delete_secrets", "main"},       // removes a project's (or a part's) keyring items
};

// False for a command the table restricts and this window (or origin) may not call. A name the
// table does not hold is left to the dispatcher, which answers that it is not found.
bool command_allowed(std::string_view name, std::string_view window_label, Origin origin);

}  // namespace tessarin::bridge

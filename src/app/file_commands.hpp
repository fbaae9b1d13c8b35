#pragma once
// read_text_file and write_text_file: the page names a path, the host reads or writes it. Only
// a path the user chose in this run's file dialog is reached: an open dialog's for reading, a
// save dialog's for writing. The disk work runs on a worker, never on the main loop.
// keep_chosen_file gives a chosen file an id instead, under which the page's workers fetch its
// bytes from the private origin (import_route.hpp).

#include "app/chosen_files.hpp"
#include "app/folder_commands.hpp"
#include "bridge/chosen_paths.hpp"
#include "bridge/command_dispatcher.hpp"
#include "http/worker_pool.hpp"

namespace tessarin::app {

inline constexpr char kReadTextFile[] = "read_text_file";
inline constexpr char kWriteTextFile[] = "write_text_file";
inline constexpr char kKeepChosenFile[] = "keep_chosen_file";
inline constexpr char kNotChosenForReading[] = "the file was not chosen in an open dialog";
inline constexpr char kNotChosenForWriting[] = "the file was not chosen in a save dialog";

class FileCommands {
 public:
  FileCommands(const bridge::ChosenPaths& chosen, ChosenFiles& kept)
      : chosen_(chosen), kept_(kept) {}

  // `read_text_file {path}` answers the text; `write_text_file {path, text}` the bytes written;
  // `keep_chosen_file {path}` the id the file's bytes are fetched by.
  // The folder commands (folder_commands.hpp), which reach chosen folders, come with them.
  void add_to(bridge::CommandDispatcher& dispatcher);

 private:
  void read(const Json& args, Completion done);
  void write(const Json& args, Completion done);
  void keep(const Json& args, const Completion& done);

  const bridge::ChosenPaths& chosen_;
  ChosenFiles& kept_;
  FolderCommands folders_{chosen_};
  http::WorkerPool disk_{1};
};

}  // namespace tessarin::app

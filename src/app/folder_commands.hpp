#pragma once
// read_folder_files and write_folder_files: the page names a folder the user chose in a folder
// dialog during this run and the files below it by relative path; the host reads or writes them
// (see files/folder_files.hpp for what stays out of reach). The disk work runs on a worker.

#include "bridge/chosen_paths.hpp"
#include "bridge/command_dispatcher.hpp"
#include "http/worker_pool.hpp"

namespace tessarin::app {

inline constexpr char kReadFolderFiles[] = "read_folder_files";
inline constexpr char kWriteFolderFiles[] = "write_folder_files";
inline constexpr char kFolderNotChosen[] = "the folder was not chosen in a folder dialog";

class FolderCommands {
 public:
  explicit FolderCommands(const bridge::ChosenPaths& chosen) : chosen_(chosen) {}

  // `read_folder_files {path, suffix?}` answers {files: [{path, text}], skipped: [{path,
  // reason}]}; `write_folder_files {path, files: [{path, text}]}` answers {written: [path],
  // removed: [path], unchanged: n}.
  void add_to(bridge::CommandDispatcher& dispatcher);

 private:
  void read(const Json& args, Completion done);
  void write(const Json& args, Completion done);

  const bridge::ChosenPaths& chosen_;
  http::WorkerPool disk_{1};
};

}  // namespace tessarin::app

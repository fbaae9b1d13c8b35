/*
 * Registers read_folder_files and write_folder_files. Both parse their arguments first, then
 * require the path of a folder chosen in a folder dialog. The disk work then runs on the single
 * disk_ worker, whose completion turns the result or the error into the reply. files_arg checks
 * write's list entry by entry, and listing_json shapes a read's result.
 */
#include "app/folder_commands.hpp"

#include "bridge/args.hpp"
#include "files/folder_files.hpp"

namespace tessarin::app {
namespace {

constexpr char kFilesShape[] = R"(expected a list of {"path": text, "text": text})";

// Any wrong entry rejects the whole list with one message. For example,
// [{"path":"a.txt","text":"x"},{"path":1}] fails on its second entry. Keys beyond path and text
// are ignored.
Result<std::vector<files::FolderFile>> files_arg(const Json& args) {
  auto raw = bridge::raw_arg(args, "files", kWriteFolderFiles);
  if (!raw) return Error{raw.error()};
  const Json& list = raw.value();
  // Built once up front, because every shape check below returns this same error.
  auto wrong = Error{bridge::invalid_args_text("files", kWriteFolderFiles, kFilesShape)};
  if (!list.is_array()) return wrong;
  std::vector<files::FolderFile> files;
  files.reserve(list.size());
  for (const Json& item : list) {
    if (!item.is_object()) return wrong;
    auto path = item.find("path");
    auto text = item.find("text");
    if (path == item.end() || !path->is_string() || text == item.end() || !text->is_string()) {
      return wrong;
    }
    files.push_back({path->get<std::string>(), text->get<std::string>()});
  }
  return files;
}

// Gives {files: [{path, text}], skipped: [{path, reason}]}, with both arrays present even when
// empty.
Json listing_json(const files::FolderListing& listing) {
  Json files = Json::array();
  for (const auto& file : listing.files)
    files.push_back({{"path", file.path}, {"text", file.text}});
  Json skipped = Json::array();
  for (const auto& file : listing.skipped) {
    skipped.push_back({{"path", file.path}, {"reason", file.reason}});
  }
  return {{"files", std::move(files)}, {"skipped", std::move(skipped)}};
}

}  // namespace

void FolderCommands::add_to(bridge::CommandDispatcher& dispatcher) {
  dispatcher.add(kReadFolderFiles,
                 [this](const Json& args, Completion done) { read(args, std::move(done)); });
  dispatcher.add(kWriteFolderFiles,
                 [this](const Json& args, Completion done) { write(args, std::move(done)); });
}

void FolderCommands::read(const Json& args, Completion done) {
  auto path = bridge::string_arg(args, "path", kReadFolderFiles);
  if (!path) return done(Error{path.error()});
  // The suffix is optional. When absent, the worker passes an empty string to read_folder_files.
  auto suffix = bridge::optional_string_arg(args, "suffix", kReadFolderFiles);
  if (!suffix) return done(Error{suffix.error()});
  if (!chosen_.was_chosen(bridge::DialogKind::Folder, path.value())) {
    return done(Error{kFolderNotChosen});
  }
  disk_.post([path = std::move(path.value()), suffix = suffix.value().value_or(""),
              done = std::move(done)] {
    auto listing = files::read_folder_files(path, suffix);
    if (!listing) return done(Error{listing.error()});
    done(listing_json(listing.value()));
  });
}

void FolderCommands::write(const Json& args, Completion done) {
  auto path = bridge::string_arg(args, "path", kWriteFolderFiles);
  if (!path) return done(Error{path.error()});
  auto files = files_arg(args);
  if (!files) return done(Error{files.error()});
  // The dialog check comes after the file list is parsed, so a malformed list is reported even for
  // a folder that was not chosen.
  if (!chosen_.was_chosen(bridge::DialogKind::Folder, path.value())) {
    return done(Error{kFolderNotChosen});
  }
  disk_.post(
      [path = std::move(path.value()), files = std::move(files.value()), done = std::move(done)] {
        auto report = files::write_folder_files(path, files);
        if (!report) return done(Error{report.error()});
        // The three counts are copied as they are from write_folder_files' report.
        done(Json{{"written", report.value().written},
                  {"removed", report.value().removed},
                  {"unchanged", report.value().unchanged}});
      });
}

}  // namespace tessarin::app

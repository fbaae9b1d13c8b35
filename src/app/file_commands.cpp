/*
 * Registers the read, write and keep commands with the dispatcher, along with the folder commands.
 * Each handler checks its arguments, then checks that the path came from the right kind of dialog,
 * before any disk access. Reads and writes then run on the single disk_ worker and complete there,
 * while keep answers at once on the caller's thread.
 */
#include "app/file_commands.hpp"

#include "bridge/args.hpp"
#include "files/text_file.hpp"

namespace tessarin::app {

void FileCommands::add_to(bridge::CommandDispatcher& dispatcher) {
  dispatcher.add(kReadTextFile,
                 [this](const Json& args, Completion done) { read(args, std::move(done)); });
  dispatcher.add(kWriteTextFile,
                 [this](const Json& args, Completion done) { write(args, std::move(done)); });
  dispatcher.add(kKeepChosenFile,
                 [this](const Json& args, const Completion& done) { keep(args, done); });
  folders_.add_to(dispatcher);
}

void FileCommands::read(const Json& args, Completion done) {
  auto path = bridge::string_arg(args, "path", kReadTextFile);
  if (!path) return done(Error{path.error()});
  // Only a path chosen in an open dialog may be read. The check runs before posting, so a refused
  // path never reaches the worker.
  if (!chosen_.was_chosen(bridge::DialogKind::Open, path.value())) {
    return done(Error{kNotChosenForReading});
  }
  disk_.post([path = std::move(path.value()), done = std::move(done)] {
    auto text = files::read_text_file(path);
    if (!text) return done(Error{text.error()});
    done(Json(std::move(text.value())));
  });
}

void FileCommands::keep(const Json& args, const Completion& done) {
  auto path = bridge::string_arg(args, "path", kKeepChosenFile);
  if (!path) return done(Error{path.error()});
  if (!chosen_.was_chosen(bridge::DialogKind::Open, path.value())) {
    return done(Error{kNotChosenForReading});
  }
  // No disk work happens here. Because each call makes a new id, keeping the same file twice gives
  // two ids.
  done(Json(kept_.keep(path.value())));
}

void FileCommands::write(const Json& args, Completion done) {
  auto path = bridge::string_arg(args, "path", kWriteTextFile);
  if (!path) return done(Error{path.error()});
  auto text = bridge::string_arg(args, "text", kWriteTextFile);
  if (!text) return done(Error{text.error()});
  // The text argument is parsed before the dialog check, so a missing text is reported even for a
  // path that was never chosen.
  if (!chosen_.was_chosen(bridge::DialogKind::Save, path.value())) {
    return done(Error{kNotChosenForWriting});
  }
  disk_.post(
      [path = std::move(path.value()), text = std::move(text.value()), done = std::move(done)] {
        auto written = files::write_text_file(text, path);
        if (!written) return done(Error{written.error()});
        // The answer is the byte count from write_text_file, widened to 64 bits for the JSON
        // value.
        done(Json(static_cast<std::uint64_t>(written.value())));
      });
}

}  // namespace tessarin::app

/*
 * Checks that file and folder commands reach the disk only through paths the user chose in a
 * dialog of the matching kind. "open" grants reading, "save" grants writing, and a folder dialog
 * grants folder reads and writes. The shell commands record choices in a shared `ChosenPaths`, and
 * `FileCommands` checks those choices before any disk access. `QueuedDialogs` stands in for the
 * window host: it runs posted work inline and answers each dialog from a queue of paths. Each test
 * gets a fresh temporary folder and calls commands through a `CommandDispatcher`. One test also
 * fetches kept files by id through an `ImportRoute`.
 */
#include "app/file_commands.hpp"
#include "app/folder_commands.hpp"
#include "app/import_route.hpp"
#include "http/content_coding.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "bridge/commands/shell_commands.hpp"

namespace tessarin::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs posted work at once; each dialog answers the next queued path, none left is a cancel.
class QueuedDialogs : public bridge::WindowHost {
 public:
  void post(std::function<void()> task) override { task(); }
  bool show(std::string_view) override { return false; }
  bool focus(std::string_view) override { return false; }
  bool close(std::string_view) override { return false; }
  // Every request is recorded so tests can check its title and start folder. An empty queue
  // answers nullopt, which the commands treat as a cancelled dialog.
  void choose_file(const bridge::FileDialogRequest& request, bridge::FileChosen done) override {
    asked.push_back(request);
    if (answers.empty()) return done(std::nullopt);
    std::string path = answers.front();
    answers.pop_front();
    done(path);
  }
  std::deque<std::string> answers;
  std::vector<bridge::FileDialogRequest> asked;
};

class FileCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // `mkdtemp` replaces the trailing XXXXXX in place, so `pattern` ends up holding the folder it
    // made. The ASSERT stops `SetUp` if that fails.
    std::string pattern = (fs::temp_directory_path() / "tessarin-file-commands-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // The dialog commands and `files_` share one dispatcher. Choices recorded in `chosen_` by the
    // dialogs are what `files_` later consults.
    bridge::add_shell_commands(commands_, windows_, chosen_);
    files_.add_to(commands_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The command's answer: {"ok": value} or {"error": text}.
  Json call(const std::string& name, const Json& args) {
    // The promise sits behind a `shared_ptr` so the callback, which the dispatcher may copy or
    // keep, always has a live promise to fill.
    auto answer = std::make_shared<std::promise<Json>>();
    auto future = answer->get_future();
    EXPECT_TRUE(commands_.dispatch(name, args, [answer](Result<Json> result) {
      answer->set_value(result ? Json{{"ok", result.value()}} : Json{{"error", result.error()}});
    }));
    // After 30 seconds without an answer, the test gets an error value instead of hanging.
    if (future.wait_for(30s) != std::future_status::ready) return Json{{"error", "no answer"}};
    return future.get();
  }
  // The path is queued before the dialog opens. "folder" goes through `choose_folder`, and any
  // other kind goes through `open_file_dialog`.
  Json choose(const std::string& kind, const std::string& path) {
    windows_.answers.push_back(path);
    if (kind == "folder") return call("choose_folder", Json::object());
    return call("open_file_dialog", {{"kind", kind}});
  }
  std::string at(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
  QueuedDialogs windows_;
  bridge::ChosenPaths chosen_;
  ChosenFiles kept_;
  // `files_` holds `chosen_` and `kept_`, so it must be declared after both.
  FileCommands files_{chosen_, kept_};
  bridge::CommandDispatcher commands_;
};

TEST_F(FileCommandsTest, OnlyAPathChosenInTheDialogOfItsKindIsReadOrWritten) {
  std::ofstream(at("petstore.yaml")) << "openapi: 3.1.0\n";
  std::ofstream(at("secret.txt")) << "not for the page";
  // Refusals carry these exact texts, so the page can tell "not chosen" apart from a disk error.
  const Json not_for_reading = {{"error", kNotChosenForReading}};
  const Json not_for_writing = {{"error", kNotChosenForWriting}};

  // Nothing chosen yet: neither file is reached.
  EXPECT_EQ(call("read_text_file", {{"path", at("petstore.yaml")}}), not_for_reading);
  EXPECT_EQ(call("write_text_file", {{"path", at("out.json")}, {"text", "{}"}}), not_for_writing);

  // Choosing answers the chosen path. From then on, only that exact path string may be read.
  EXPECT_EQ(choose("open", at("petstore.yaml")), Json({{"ok", at("petstore.yaml")}}));
  EXPECT_EQ(call("read_text_file", {{"path", at("petstore.yaml")}}),
            Json({{"ok", "openapi: 3.1.0\n"}}));
  // Chosen for reading is not chosen for writing, and another file stays out of reach.
  EXPECT_EQ(call("write_text_file", {{"path", at("petstore.yaml")}, {"text", "x"}}),
            not_for_writing);
  EXPECT_EQ(call("read_text_file", {{"path", at("secret.txt")}}), not_for_reading);
  // The same file spelled "./petstore.yaml" is refused, so paths are compared as given, not
  // resolved.
  EXPECT_EQ(call("read_text_file", {{"path", at("./petstore.yaml")}}), not_for_reading);

  EXPECT_EQ(choose("save", at("out.json")), Json({{"ok", at("out.json")}}));
  // A write answers the number of bytes written: `{"v": 1}` is 8 bytes.
  EXPECT_EQ(call("write_text_file", {{"path", at("out.json")}, {"text", "{\"v\": 1}"}}),
            Json({{"ok", 8}}));
  // A path chosen for saving gains no right to be read.
  EXPECT_EQ(call("read_text_file", {{"path", at("out.json")}}), not_for_reading);
  std::ifstream written(at("out.json"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "{\"v\": 1}");

  // A cancelled dialog remembers nothing.
  EXPECT_EQ(call("open_file_dialog", {{"kind", "open"}}), Json({{"ok", nullptr}}));
}

TEST_F(FileCommandsTest, AChosenFileIsFetchedOnlyByTheIdItWasGiven) {
  std::ofstream(at("petstore.yaml")) << "openapi: 3.1.0\n";
  // The SQL plugin's data folder is the test's temporary folder.
  storage::SqlPlugin sql([this]() -> Result<fs::path> { return dir_; }, {});
  // Answers come on the calling thread here, as this test has no loop of its own.
  ImportRoute route({kept_, sql}, [](const std::function<void()>& task) { task(); });
  // Each fetch goes through `route.serve` and comes back as a (status, data) pair. If nothing
  // answers within 30 seconds, the pair is (0, "").
  auto fetch = [&route](std::string_view method, const std::string& path, std::string body = {}) {
    auto answer = std::make_shared<std::promise<std::pair<int, std::string>>>();
    auto future = answer->get_future();
    EXPECT_TRUE(route.serve(method, path, std::move(body), [answer](const BodyRouteAnswer& got) {
      answer->set_value({got.status, std::string(got.data)});
    }));
    if (future.wait_for(30s) != std::future_status::ready) return std::make_pair(0, std::string());
    return future.get();
  };

  EXPECT_EQ(call("keep_chosen_file", {{"path", at("petstore.yaml")}}),
            Json({{"error", kNotChosenForReading}}));
  choose("open", at("petstore.yaml"));
  // Keeping needs a reading choice and answers a 32-character id. Keeping the same path again
  // yields a new id.
  Json kept = call("keep_chosen_file", {{"path", at("petstore.yaml")}});
  ASSERT_TRUE(kept.contains("ok")) << kept.dump();
  const std::string id = kept["ok"].get<std::string>();
  EXPECT_EQ(id.size(), 32U);
  EXPECT_NE(call("keep_chosen_file", {{"path", at("petstore.yaml")}})["ok"], id);

  EXPECT_EQ(fetch("GET", "__file/" + id), std::make_pair(200, std::string("openapi: 3.1.0\n")));
  // Packed as gzip on request: the same bytes once inflated.
  auto packed = fetch("GET", "__file/" + id + "/gzip");
  EXPECT_EQ(packed.first, 200);
  auto inflated = http::decode_content(packed.second, "gzip", 1 << 20);
  EXPECT_EQ(inflated.outcome, http::DecodedContent::Outcome::Decoded);
  EXPECT_EQ(inflated.body, "openapi: 3.1.0\n");
  const std::pair<int, std::string> refused{404, kNotChosenForReading};
  // Four requests get the same 404 and text as an unchosen file: an unknown id, an extra segment,
  // gzip on an unknown id, and a doubled gzip.
  EXPECT_EQ(fetch("GET", "__file/" + std::string(32, '0')), refused);
  EXPECT_EQ(fetch("GET", "__file/" + id + "/x"), refused);
  EXPECT_EQ(fetch("GET", "__file/" + std::string(32, '0') + "/gzip"), refused);
  EXPECT_EQ(fetch("GET", "__file/" + id + "/gzip/gzip"), refused);
  // Only GET fetches a kept file.
  EXPECT_EQ(fetch("POST", "__file/" + id).first, 405);
  fs::remove(at("petstore.yaml"));
  // The file is read at fetch time, not when it is kept. Removing it first gives a 422 carrying
  // the system's error text.
  EXPECT_EQ(
      fetch("GET", "__file/" + id),
      std::make_pair(422, "could not read " + at("petstore.yaml") + ": No such file or directory"));

  // A batch part goes only into a batch the host opened.
  EXPECT_EQ(fetch("POST", "__batch/" + id, "{}"),
            std::make_pair(404, "no batch " + id + " is staged"));
  EXPECT_EQ(fetch("GET", "__batch/" + id).first, 405);
  // Paths the import route does not handle return false, so another route can take them.
  bool routed = route.serve("GET", "__response/x/raw", {}, [](const BodyRouteAnswer&) {});
  EXPECT_FALSE(routed);
}

TEST_F(FileCommandsTest, ArgumentsAndDiskFailuresAnswerOneText) {
  // The missing file is chosen first, so the third case passes the choice check and fails on the
  // disk.
  choose("open", at("gone.json"));
  struct Case {
    std::string command;
    Json args;
    std::string error;
  };
  const Case cases[] = {
      {"read_text_file", Json::object(),
       "invalid args `path` for command `read_text_file`: command read_text_file missing "
       "required key path"},
      {"write_text_file",
       {{"path", at("x.json")}},
       "invalid args `text` for command `write_text_file`: command write_text_file missing "
       "required key text"},
      {"read_text_file",
       {{"path", at("gone.json")}},
       "could not read " + at("gone.json") + ": No such file or directory"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(call(c.command, c.args), Json({{"error", c.error}})) << c.command;
  }
}

TEST_F(FileCommandsTest, OnlyAFolderChosenInAFolderDialogHasItsFilesReadAndWritten) {
  fs::create_directory(at("shared"));
  const Json files =
      Json::array({{{"path", "project.yaml"}, {"text", "name: Orders\n"}},
                   {{"path", "Orders/Get.request.yaml"}, {"text", "method: GET\n"}}});
  const Json not_chosen = {{"error", kFolderNotChosen}};
  // Before any folder dialog, both folder commands are refused.
  EXPECT_EQ(call("write_folder_files", {{"path", at("shared")}, {"files", files}}), not_chosen);
  EXPECT_EQ(call("read_folder_files", {{"path", at("shared")}}), not_chosen);
  // A folder chosen in an open or save dialog is not chosen as a folder.
  choose("open", at("shared"));
  choose("save", at("shared"));
  EXPECT_EQ(call("read_folder_files", {{"path", at("shared")}}), not_chosen);

  EXPECT_EQ(choose("folder", at("shared")), Json({{"ok", at("shared")}}));
  // The answer lists written paths in the order given, with nothing removed and none unchanged.
  // The `Orders` subfolder is created along the way.
  EXPECT_EQ(call("write_folder_files", {{"path", at("shared")}, {"files", files}}),
            Json({{"ok",
                   {{"written", {"project.yaml", "Orders/Get.request.yaml"}},
                    {"removed", Json::array()},
                    {"unchanged", 0}}}}));
  // A hand-made `.txt` file is left out by the ".yaml" suffix filter. It does not show up under
  // "skipped" either, and the files come back sorted by path.
  std::ofstream(at("shared/notes.txt")) << "by hand";
  EXPECT_EQ(call("read_folder_files", {{"path", at("shared")}, {"suffix", ".yaml"}}),
            Json({{"ok",
                   {{"files",
                     {{{"path", "Orders/Get.request.yaml"}, {"text", "method: GET\n"}},
                      {{"path", "project.yaml"}, {"text", "name: Orders\n"}}}},
                    {"skipped", Json::array()}}}}));
  // A folder below the chosen one is not itself chosen.
  EXPECT_EQ(call("read_folder_files", {{"path", at("shared/Orders")}}), not_chosen);

  const std::string shape =
      "invalid args `files` for command `write_folder_files`: expected a list of {\"path\": "
      "text, \"text\": text}";
  struct Case {
    Json files;
    std::string error;
  };
  // Any malformed list gets the same shape error. A path climbing out with ".." is refused with
  // its own text.
  const Case cases[] = {
      {nullptr, shape},
      {Json::array({"project.yaml"}), shape},
      {Json::array({{{"path", "a.yaml"}, {"text", 1}}}), shape},
      {Json::array({{{"path", "../escape.yaml"}, {"text", "x"}}}),
       "cannot write ../escape.yaml: the path leads out of the folder"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(call("write_folder_files", {{"path", at("shared")}, {"files", c.files}}),
              Json({{"error", c.error}}))
        << c.files.dump();
  }
  // The refused ".." write left nothing outside the chosen folder.
  EXPECT_FALSE(fs::exists(dir_ / "escape.yaml"));
  // Argument type errors name the argument, the command and the type found.
  EXPECT_EQ(call("choose_folder", {{"title", 5}}),
            Json({{"error",
                   "invalid args `title` for command `choose_folder`: invalid type: integer `5`, "
                   "expected a string"}}));
  EXPECT_EQ(call("choose_folder", {{"start_folder", Json::array()}}),
            Json({{"error",
                   "invalid args `start_folder` for command `choose_folder`: invalid type: "
                   "sequence, expected a string"}}));
}

// A remembered folder only places the dialog: nothing below it is written until it is chosen.
TEST_F(FileCommandsTest, AStartingFolderPlacesTheDialogAndGrantsNothing) {
  fs::create_directory(dir_ / "shared");
  const Json files = Json::array({{{"path", "project.yaml"}, {"text", "name: Shop\n"}}});
  // Cancelled: the folder it started in stays out of reach.
  EXPECT_EQ(call("choose_folder", {{"title", "Save"}, {"start_folder", at("shared")}}),
            Json({{"ok", nullptr}}));
  // Even a cancelled dialog was asked with the given title and start folder.
  ASSERT_EQ(windows_.asked.size(), 1U);
  EXPECT_EQ(windows_.asked[0].start_folder, at("shared"));
  EXPECT_EQ(windows_.asked[0].title, "Save");
  // Starting the dialog in a folder does not grant that folder.
  EXPECT_EQ(call("write_folder_files", {{"path", at("shared")}, {"files", files}}),
            Json({{"error", kFolderNotChosen}}));
  EXPECT_FALSE(fs::exists(dir_ / "shared" / "project.yaml"));

  windows_.answers.push_back(at("shared"));
  // A null start folder reaches the dialog as an empty string.
  EXPECT_EQ(call("choose_folder", {{"start_folder", nullptr}}), Json({{"ok", at("shared")}}));
  EXPECT_EQ(windows_.asked.back().start_folder, "");
  EXPECT_TRUE(
      call("write_folder_files", {{"path", at("shared")}, {"files", files}}).contains("ok"));
  EXPECT_TRUE(fs::exists(dir_ / "shared" / "project.yaml"));
}

}  // namespace
}  // namespace tessarin::app

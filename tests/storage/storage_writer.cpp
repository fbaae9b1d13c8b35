// Test helper: one more process writing to the same database as the test.
// Usage: storage_writer <data-folder> <rows> <tag>. Exits 0 when every row was written.
#include <cstdio>
#include <future>
#include <string>

#include "storage/sql_plugin.hpp"

using namespace tessarin;

namespace {

// Sends one operation and blocks until it answers, with no time limit. The promise is shared with
// the callback so it stays alive for as long as the plugin holds that callback.
Result<Json> call(storage::SqlPlugin& plugin, const std::string& operation, const Json& args) {
  auto answer = std::make_shared<std::promise<Result<Json>>>();
  plugin.call(operation, args,
              [answer](Result<Json> result) { answer->set_value(std::move(result)); });
  return answer->get_future().get();
}

}  // namespace

// Exits with 2 on wrong usage and 1 when loading or any row fails. The message is printed after
// the tag so that output from several writers can be told apart.
int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const std::filesystem::path dir = argv[1];
  // std::stoi throws on a row count that is not a number.
  const int rows = std::stoi(argv[2]);
  const std::string tag = argv[3];
  // The data folder is always the folder given on the command line, with the application's
  // migrations under the usual identifier.
  storage::SqlPlugin plugin([dir]() -> Result<std::filesystem::path> { return dir; },
                            {{"sqlite:tessarin.db", storage::app_migrations()}});
  auto loaded = call(plugin, "load", {{"db", "sqlite:tessarin.db"}});
  if (!loaded) {
    std::fprintf(stderr, "%s: load: %s\n", tag.c_str(), loaded.error().c_str());
    return 1;
  }
  for (int i = 0; i < rows; ++i) {
    // Each uid joins the tag and the index: tag w at i 3 gives "w-3". The name holds the tag
    // alone.
    auto written = call(plugin, "execute",
                        {{"db", "sqlite:tessarin.db"},
                         {"query", "INSERT INTO projects (uid, name) VALUES ($1, $2)"},
                         {"values", {tag + "-" + std::to_string(i), tag}}});
    if (!written) {
      std::fprintf(stderr, "%s: row %d: %s\n", tag.c_str(), i, written.error().c_str());
      return 1;
    }
  }
  return 0;
}

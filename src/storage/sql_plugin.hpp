#pragma once
// The "sql" plugin: load, execute, select and close over SQLite files in the data folder.
// Calls never block the caller: SQLite work runs on the worker thread of a pooled connection.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/plugin.hpp"
#include "storage/migrations.hpp"
#include "storage/pool.hpp"

namespace tessarin::storage {

class SqlPlugin : public bridge::Plugin {
 public:
  // `config_dir` gives the folder the database files live in; `pending_migrations` maps a
  // database identifier to the migrations its first load applies.
  SqlPlugin(std::function<Result<std::filesystem::path>()> config_dir,
            std::map<std::string, std::vector<Migration>> pending_migrations,
            PoolOptions pool_options = {});
  ~SqlPlugin() override;
  SqlPlugin(const SqlPlugin&) = delete;
  SqlPlugin& operator=(const SqlPlugin&) = delete;

  std::string_view name() const override { return "sql"; }
  void call(std::string_view operation, const Json& args, Completion done) override;

  // Appends a part to a batch that "open_batch" started: the way the page's workers hand over a
  // large batch without a bridge call. Nothing is written until the page commits it through
  // "execute_batch". Thread-safe.
  Result<std::size_t> stage(const std::string& batch, std::string part);

  // Closes every pool, waiting for connections in use to be given back. For the end of the
  // process: later loads fail.
  void close_all();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace tessarin::storage

#include "storage/sql_plugin.hpp"

#include <array>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <shared_mutex>

#include <sqlite3.h>

#include "bridge/args.hpp"
#include "storage/async_mutex.hpp"
#include "storage/batch.hpp"
#include "storage/database_file.hpp"
#include "storage/migrator.hpp"
#include "storage/query.hpp"
#include "storage/sqlite_error.hpp"

namespace tessarin::storage {
namespace {

// A pool as the registry holds it: when the registry and every call in flight have let go of
// it (a later load replaced it), it closes.
struct OpenDatabase {
  std::shared_ptr<Pool> pool;
  explicit OpenDatabase(std::shared_ptr<Pool> p) : pool(std::move(p)) {}
  ~OpenDatabase() { pool->close(); }
};

std::string not_loaded(const std::string& db) {
  return "database " + db + " not loaded";
}

constexpr std::size_t kMaxOpenDatabases = 16;

// SQLite's memory across every connection: past it, page caches reuse their pages instead of
// growing, and the system's file cache serves the rest. Ten pooled connections with SQLite's own
// 2 MiB caches would otherwise hold 20 MiB for a store that is small and read once per view.
constexpr sqlite3_int64 kSqliteMemoryBudget = sqlite3_int64{2} << 20;

}  // namespace

struct SqlPlugin::State {
  std::function<Result<std::filesystem::path>()> config_dir;
  PoolOptions pool_options;
  // Every storage thread: connection workers and pool maintenance, joined at destruction.
  std::shared_ptr<ThreadGroup> threads = std::make_shared<ThreadGroup>();

  AsyncMutex migrations_mutex;  // guards `pending` and is held while migrations run
  std::map<std::string, std::vector<Migration>> pending;

  std::shared_mutex registry_mutex;
  std::map<std::string, std::shared_ptr<OpenDatabase>> registry;
  std::size_t loads_under_way = 0;  // under registry_mutex

  // Each open database keeps worker threads, so only so many may be open or loading at once;
  // loading a name again replaces it and takes no extra slot.
  bool take_load_slot(const std::string& db) {
    std::unique_lock lock(registry_mutex);
    std::size_t open = loads_under_way;
    for (const auto& [name, database] : registry) {
      if (name != db && !database->pool->is_closed()) ++open;
    }
    if (open >= kMaxOpenDatabases) return false;
    ++loads_under_way;
    return true;
  }

  void give_load_slot() {
    std::unique_lock lock(registry_mutex);
    --loads_under_way;
  }

  StagedBatches batches;

  std::mutex pools_mutex;
  std::vector<std::weak_ptr<Pool>> pools;  // every pool made, for the close at exit
  bool closing = false;

  std::shared_ptr<OpenDatabase> find(const std::string& db) {
    std::shared_lock lock(registry_mutex);
    auto found = registry.find(db);
    return found == registry.end() ? nullptr : found->second;
  }

  void insert(const std::string& db, std::shared_ptr<Pool> pool) {
    auto entry = std::make_shared<OpenDatabase>(std::move(pool));
    std::unique_lock lock(registry_mutex);
    entry.swap(registry[db]);
    lock.unlock();  // the replaced pool (now in `entry`) closes outside the lock
  }

  // False once close_all has run: a load still under way then must not leave a pool open.
  bool remember(const std::shared_ptr<Pool>& pool) {
    std::lock_guard lock(pools_mutex);
    if (closing) return false;
    std::erase_if(pools, [](const std::weak_ptr<Pool>& p) { return p.expired(); });
    pools.push_back(pool);
    return true;
  }
};

namespace {

using State = SqlPlugin::State;

// Runs on the load's first connection worker; the continuation below runs there or, when
// another load holds the mutex, on the worker of the lease that releases it.
void finish_load(const std::shared_ptr<State>& state, const std::string& db,
                 const std::shared_ptr<Pool>& pool, const Completion& done) {
  state->migrations_mutex.lock([state, db, pool, done] {
    std::optional<std::vector<Migration>> migrations;
    if (auto found = state->pending.find(db); found != state->pending.end()) {
      migrations = std::move(found->second);
      state->pending.erase(found);
    }
    if (!migrations) {
      state->migrations_mutex.unlock();
      state->insert(db, pool);
      done(Json(db));
      return;
    }
    pool->acquire([state, db, pool, done,
                   migrations = std::move(*migrations)](Result<Pool::Lease> lease) mutable {
      Status migrated = lease ? run_migrations(lease.value().session(), std::move(migrations))
                              : Status(Error{lease.error()});
      if (lease) lease.value().release();
      state->migrations_mutex.unlock();
      if (!migrated) {
        pool->close();
        done(Error{migrated.error()});
        return;
      }
      state->insert(db, pool);
      done(Json(db));
    });
  });
}

void load(const std::shared_ptr<State>& state, const std::string& db, const Completion& answer) {
  auto file_name = file_name_of(db);
  if (!file_name) return answer(Error{file_name.error()});
  if (!state->take_load_slot(db)) {
    return answer(Error{"too many databases are open (at most " +
                        std::to_string(kMaxOpenDatabases) + "): close one before loading another"});
  }
  Completion done = [state, answer](Result<Json> result) {
    state->give_load_slot();
    answer(std::move(result));
  };
  std::shared_ptr<Connection> first;
  try {
    first = std::make_shared<Connection>(*state->threads);
  } catch (const std::exception& e) {
    return done(Error{std::string("could not start a connection worker: ") + e.what()});
  }
  // Folder, file and first connection are all made on the new connection's worker; on failure
  // the job's reference is the last one and the worker ends.
  Connection* worker = first.get();
  worker->post([state, db, name = std::move(file_name.value()), connection = std::move(first),
                done](Session& session) mutable {
    auto path = prepare_database_file(state->config_dir, name);
    if (!path) return done(Error{path.error()});
    if (auto opened = session.open(path.value()); !opened) return done(Error{opened.error()});
    auto pool =
        Pool::create(path.value(), state->pool_options, state->threads, std::move(connection));
    if (!state->remember(pool)) {
      pool->close();
      return done(Error{std::string(kClosedPool)});
    }
    finish_load(state, db, pool, done);
  });
}

}  // namespace

SqlPlugin::SqlPlugin(std::function<Result<std::filesystem::path>()> config_dir,
                     std::map<std::string, std::vector<Migration>> pending_migrations,
                     PoolOptions pool_options)
    : state_(std::make_shared<State>()) {
  sqlite3_soft_heap_limit64(kSqliteMemoryBudget);
  state_->config_dir = std::move(config_dir);
  state_->pending = std::move(pending_migrations);
  state_->pool_options = pool_options;
}

SqlPlugin::~SqlPlugin() {
  close_all();
  state_->threads->join_all();
}

void SqlPlugin::close_all() {
  std::vector<std::shared_ptr<Pool>> pools;
  {
    std::lock_guard lock(state_->pools_mutex);
    state_->closing = true;
    for (auto& weak : state_->pools) {
      if (auto pool = weak.lock()) pools.push_back(std::move(pool));
    }
  }
  std::mutex mutex;
  std::condition_variable all_closed;
  std::size_t open = pools.size();
  for (auto& pool : pools) {
    pool->close([&] {
      std::lock_guard lock(mutex);
      if (--open == 0) all_closed.notify_all();
    });
  }
  std::unique_lock lock(mutex);
  all_closed.wait(lock, [&] { return open == 0; });
}

namespace {

// Argument texts name the operation, as the page's client reports them.
void load_operation(const std::shared_ptr<State>& state, const std::string& op, const Json& args,
                    const Completion& done) {
  auto db = bridge::string_arg(args, "db", op);
  if (!db) return done(Error{db.error()});
  load(state, db.value(), done);
}

// "execute" and "select": a statement with positional values on a pooled connection.
void query_operation(const std::shared_ptr<State>& state, const std::string& op, const Json& args,
                     const Completion& done) {
  auto db = bridge::string_arg(args, "db", op);
  if (!db) return done(Error{db.error()});
  auto query = bridge::string_arg(args, "query", op);
  if (!query) return done(Error{query.error()});
  auto values = bridge::raw_arg(args, "values", op);
  if (!values) return done(Error{values.error()});
  if (values.value().is_null()) values.value() = Json::array();
  if (!values.value().is_array()) {
    return done(Error{bridge::invalid_args_text(
        "values", op,
        "invalid type: " + bridge::describe_unexpected(values.value()) + ", expected a sequence")});
  }
  auto database = state->find(db.value());
  if (!database) return done(Error{not_loaded(db.value())});
  database->pool->acquire(
      [database, select = op == "select", query = std::move(query.value()),
       values = std::move(values.value()), done](Result<Pool::Lease> lease) {
        if (!lease) return done(Error{lease.error()});
        const auto& list = values.get_ref<const Json::array_t&>();
        Result<Json> answer = Json(nullptr);
        try {
          if (select) {
            answer = select_query(lease.value().session(), query, list);
          } else {
            auto summary = execute_query(lease.value().session(), query, list);
            answer = summary ? Result<Json>(Json::array(
                                   {summary.value().rows_affected, summary.value().last_insert_id}))
                             : Result<Json>(Error{summary.error()});
          }
        } catch (const std::exception& e) {
          answer = Error{std::string("the query failed: ") + e.what()};
        }
        lease.value().release();  // back in the pool before the page hears the answer
        done(std::move(answer));
      },
      op == "select" ? Pool::Use::Read : Pool::Use::Write);
}

// "execute_batch": `part` is staged in the batch named `batch`; `commit` then runs every staged
// part in one transaction on a pooled connection. Neither drops whatever the database staged.
void batch_operation(const std::shared_ptr<State>& state, const std::string& op, const Json& args,
                     const Completion& done) {
  auto db = bridge::string_arg(args, "db", op);
  if (!db) return done(Error{db.error()});
  auto batch = bridge::string_arg(args, "batch", op);
  if (!batch) return done(Error{batch.error()});
  auto part = bridge::optional_string_arg(args, "part", op);
  if (!part) return done(Error{part.error()});
  auto commit = bridge::raw_arg(args, "commit", op);
  if (!commit) return done(Error{commit.error()});
  if (!commit.value().is_null() && !commit.value().is_boolean()) {
    return done(Error{bridge::invalid_args_text(
        "commit", op,
        "invalid type: " + bridge::describe_unexpected(commit.value()) + ", expected a boolean")});
  }
  auto database = state->find(db.value());
  if (!database) return done(Error{not_loaded(db.value())});
  std::size_t staged = 0;
  if (part.value()) {
    auto added = state->batches.add(db.value(), batch.value(), std::move(*part.value()));
    if (!added) return done(Error{added.error()});
    staged = added.value();
  }
  if (!commit.value().is_boolean() || !commit.value().get<bool>()) {
    if (!part.value()) state->batches.drop(db.value());
    return done(Json(staged));
  }
  auto parts = state->batches.take(db.value(), batch.value());
  if (!parts) return done(Error{parts.error()});
  database->pool->acquire(
      [parts = std::move(parts.value()), done](Result<Pool::Lease> lease) {
        if (!lease) return done(Error{lease.error()});
        Result<Json> answer = Json(nullptr);
        try {
          auto changed = run_batch(lease.value().session(), parts);
          answer =
              changed ? Result<Json>(Json(changed.value())) : Result<Json>(Error{changed.error()});
        } catch (const std::exception& e) {
          answer = Error{std::string("the batch failed: ") + e.what()};
        }
        lease.value().release();
        done(std::move(answer));
      },
      Pool::Use::Write);
}

// "open_batch": a batch of `db` named by the host, whose parts the page's workers may then send
// to the private origin (see SqlPlugin::stage); "execute_batch" adds to it and commits it.
void open_batch_operation(const std::shared_ptr<State>& state, const std::string& op,
                          const Json& args, const Completion& done) {
  auto db = bridge::string_arg(args, "db", op);
  if (!db) return done(Error{db.error()});
  if (!state->find(db.value())) return done(Error{not_loaded(db.value())});
  done(Json(state->batches.open(db.value())));
}

// Closes one database, or every one when `db` is absent; answers once all have closed.
void close_operation(const std::shared_ptr<State>& state, const std::string& op, const Json& args,
                     const Completion& done) {
  auto db = bridge::optional_string_arg(args, "db", op);
  if (!db) return done(Error{db.error()});
  std::vector<std::shared_ptr<OpenDatabase>> targets;
  if (db.value()) {
    auto database = state->find(*db.value());
    if (!database) return done(Error{not_loaded(*db.value())});
    targets.push_back(std::move(database));
  } else {
    std::shared_lock lock(state->registry_mutex);
    for (auto& [name, database] : state->registry) targets.push_back(database);
  }
  auto remaining = std::make_shared<std::atomic<std::size_t>>(targets.size() + 1);
  auto finish = [remaining, done] {
    if (--*remaining == 0) done(Json(true));
  };
  for (auto& database : targets) database->pool->close(finish);
  finish();
}

using Operation = void (*)(const std::shared_ptr<State>&, const std::string&, const Json&,
                           const Completion&);

constexpr std::array<std::pair<std::string_view, Operation>, 6> kOperations = {{
    {"load", load_operation},
    {"execute", query_operation},
    {"open_batch", open_batch_operation},
    {"execute_batch", batch_operation},
    {"select", query_operation},
    {"close", close_operation},
}};

}  // namespace

Result<std::size_t> SqlPlugin::stage(const std::string& batch, std::string part) {
  return state_->batches.add_opened(batch, std::move(part));
}

void SqlPlugin::call(std::string_view operation, const Json& args, Completion done) {
  const std::string op(operation);
  try {
    for (const auto& [name, run] : kOperations) {
      if (name == operation) return run(state_, op, args, done);
    }
    done(Error{"the sql plugin has no operation `" + op + "`"});
  } catch (const std::exception& e) {
    done(Error{std::string("the sql plugin failed: ") + e.what()});
  }
}

}  // namespace tessarin::storage

// What SQL from the page may not reach, and the odd database names and counts that load refuses.
#include <gtest/gtest.h>

#include <fstream>

#include "support.hpp"

namespace tessarin::storage {
namespace {

using namespace testing;

const std::string kDb = "sqlite:tessarin.db";
// Code 23 is SQLite's authorization error, which is returned when a statement is denied.
const std::string kRefused = "error returned from database: (code: 23) not authorized";
// VACUUM is refused when it attaches its target, while it runs.
const std::string kDenied = "error returned from database: (code: 23) authorization denied";
const std::string kNoTokenizer =
    "error returned from database: (code: 1) not authorized to use function: fts3_tokenizer";

// Builds the request body for execute or select with no bound values.
Json args(const std::string& query) {
  return {{"db", kDb}, {"query", query}, {"values", Json::array()}};
}

// The plugin gets no migrations, so the only table is t, made in SetUp so that statements naming
// it have a target.
class Guard : public ::testing::Test {
 protected:
  void SetUp() override {
    ok(call(plugin_, "load", {{"db", kDb}}));
    ok(call(plugin_, "execute", args("CREATE TABLE t (x TEXT)")));
  }
  // Another SQLite file, outside the data folder, that the page might try to reach.
  std::filesystem::path outside_db() {
    auto path = tmp_.path() / "outside" / "other.db";
    std::filesystem::create_directories(path.parent_path());
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS secret (v); INSERT INTO secret VALUES ('s')",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
  }

  TempDir tmp_;
  SqlPlugin plugin_{folder(tmp_.path() / "data"), {}};
};

TEST_F(Guard, DangerousStatementsAreRefusedWithADatabaseError) {
  const std::string written = (tmp_.path() / "outside" / "written.db").string();
  const std::string other = outside_db().string();
  struct Case {
    std::string sql;
    std::string error;
  } cases[] = {
      {"SELECT hex(fts3_tokenizer('simple'))", kNoTokenizer},
      {"SELECT fts3_tokenizer('mine', x'0102030405060708')", kNoTokenizer},
      {"SELECT load_extension('/tmp/x.so')",
       "error returned from database: (code: 1) not authorized to use function: load_extension"},
      {"VACUUM INTO '" + written + "'", kDenied},
      {"VACUUM", kDenied},
      {"ATTACH '" + other + "' AS other", kRefused},
      {"DETACH main", kRefused},
      {"PRAGMA writable_schema = 1", kRefused},
      {"PRAGMA foreign_keys = OFF", kRefused},
      {"PRAGMA journal_mode = DELETE", kRefused},
      {"PRAGMA secure_delete = OFF", kRefused},
      {"PRAGMA trusted_schema = ON", kRefused},
      {"PRAGMA main.cell_size_check", kRefused},
      {"UPDATE sqlite_master SET sql = 'x' WHERE name = 't'",
       "error returned from database: (code: 1) table sqlite_master may not be modified"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    // Each statement must fail the same way through both execute and select.
    EXPECT_EQ(failure(call(plugin_, "execute", args(c.sql))), c.error);
    EXPECT_EQ(failure(call(plugin_, "select", args(c.sql))), c.error);
  }
  // The refused VACUUM INTO left no file behind.
  EXPECT_FALSE(std::filesystem::exists(written));
  // The connection is still sound and still enforces foreign keys.
  EXPECT_EQ(ok(call(plugin_, "select", args("PRAGMA foreign_keys"))),
            Json::parse(R"([{"foreign_keys":1}])"));
}

TEST_F(Guard, ReadingPragmasAndDescriptionsStillWork) {
  EXPECT_EQ(ok(call(plugin_, "select", args("PRAGMA journal_mode"))),
            Json::parse(R"([{"journal_mode":"wal"}])"));
  EXPECT_EQ(ok(call(plugin_, "select", args("SELECT name FROM pragma_table_info('t')"))),
            Json::parse(R"([{"name":"x"}])"));
  EXPECT_EQ(ok(call(plugin_, "select", args("PRAGMA integrity_check"))),
            Json::parse(R"([{"integrity_check":"ok"}])"));
  // Replaced content is overwritten, and a checkpoint may empty the write-ahead log.
  EXPECT_EQ(ok(call(plugin_, "select", args("PRAGMA secure_delete"))),
            Json::parse(R"([{"secure_delete":2}])"));
  EXPECT_EQ(ok(call(plugin_, "select", args("PRAGMA wal_checkpoint(TRUNCATE)"))),
            Json::parse(R"([{"busy":0,"log":0,"checkpointed":0}])"));
}

TEST(LoadNames, OddNamesAreRefusedBeforeAnyFileIsMade) {
  TempDir tmp;
  SqlPlugin plugin(folder(tmp.path()), {});
  // Each bad name must fail with this text added after the name.
  const std::string why =
      " (a database name must not be empty or hold control characters, backslashes or colons)";
  using namespace std::string_literals;
  // The s suffix builds std::string values, so the embedded \0 stays inside "sqlite:a\0b.db"
  // instead of ending it early.
  for (const std::string& db :
       {"sqlite::memory:"s, "sqlite:"s, "sqlite:..\\x.db"s, "sqlite:a\nb.db"s, "sqlite:a\x7f.db"s,
        "sqlite:c:x.db"s, "sqlite:a\0b.db"s}) {
    SCOPED_TRACE(db);
    std::string expected = "invalid connection url: ";
    expected.append(db).append(why);
    EXPECT_EQ(failure(call(plugin, "load", {{"db", db}})), expected);
  }
  // The folder is still empty, so no name was turned into a file before being refused.
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

TEST(LoadNames, OnlySoManyDatabasesAreOpenAtOnce) {
  TempDir tmp;
  SqlPlugin plugin(folder(tmp.path()), {});
  auto name = [](int i) { return "sqlite:db" + std::to_string(i) + ".db"; };
  int loaded = 0;
  while (loaded < 100 && call(plugin, "load", {{"db", name(loaded)}}).ok()) ++loaded;
  EXPECT_EQ(loaded, 16);
  EXPECT_EQ(failure(call(plugin, "load", {{"db", name(loaded)}})),
            "too many databases are open (at most 16): close one before loading another");
  // Loading an open name again takes no new slot; closing one frees a slot.
  EXPECT_EQ(ok(call(plugin, "load", {{"db", name(0)}})), name(0));
  EXPECT_EQ(ok(call(plugin, "close", {{"db", name(3)}})), true);
  // Closing db3 freed a slot, so db16 now loads.
  EXPECT_EQ(ok(call(plugin, "load", {{"db", name(loaded)}})), name(loaded));
}

}  // namespace
}  // namespace tessarin::storage

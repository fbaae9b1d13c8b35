// The sql plugin's operations on real files: loading, values in and out, placeholders, errors.
#include <gtest/gtest.h>

#include <fstream>

#include "storage/checksum.hpp"
#include "support.hpp"

namespace tessarin::storage {
namespace {

using namespace testing;

// Identifier used by most tests. The text after "sqlite:" names a file inside the plugin's data
// folder, which the tests then open directly as tessarin.db.
const std::string kDb = "sqlite:tessarin.db";

// Builds the arguments for execute and select. It defaults to an empty "values" array, so a query
// with no placeholders still sends the key, though a later test shows the key may also be left
// out.
Json args(const std::string& db, const std::string& query, Json values = Json::array()) {
  return {{"db", db}, {"query", query}, {"values", std::move(values)}};
}

// ---- load ---------------------------------------------------------------------------------

TEST(Load, FreshFolderGetsFileInWalModeAndFourBookkeepingRows) {
  TempDir tmp;
  // Neither folder on this path exists yet. The regular-file check below shows that load creates
  // the whole path before opening the file.
  const auto dir = tmp.path() / "config" / "dev.orvendal.tessarin";
  SqlPlugin plugin(folder(dir), app_list());
  // A successful load answers with the identifier it was given.
  EXPECT_EQ(ok(call(plugin, "load", {{"db", kDb}})), kDb);

  ASSERT_TRUE(std::filesystem::is_regular_file(dir / "tessarin.db"));
  DirectDb file(dir / "tessarin.db");
  // A file that load creates itself is switched to write-ahead logging. Compare the existing file
  // below, which keeps its mode.
  EXPECT_EQ(file.text("PRAGMA journal_mode"), "wal");
  // Every applied migration must be recorded as succeeded, with a 48-byte blob checksum (a SHA-384
  // digest is 48 bytes) and a positive execution time. The count must equal the number of
  // migrations.
  EXPECT_EQ(file.text("SELECT count(*) FROM _schema_migrations WHERE success = 1 AND "
                      "length(checksum) = 48 AND typeof(checksum) = 'blob' AND execution_time > 0"),
            std::to_string(app_migrations().size()));
  const auto list = app_migrations();
  for (const auto& migration : list) {
    SCOPED_TRACE(migration.version);
    // The stored checksum is the SHA-384 of the migration's SQL text exactly as listed, compared
    // as lowercase hex together with its description.
    EXPECT_EQ(file.text("SELECT lower(hex(checksum)) || ' ' || description FROM _schema_migrations "
                        "WHERE version = " +
                        std::to_string(migration.version)),
              to_hex(sha384(migration.sql)) + " " + migration.description);
  }
}

TEST(Load, LaterLoadsLeaveTheBookkeepingAlone) {
  TempDir tmp;
  // Joins version, install time and execution time into one string, so any migration that ran
  // again would change it.
  const std::string rows_query =
      "SELECT group_concat(version || installed_on || execution_time, ';') FROM _schema_migrations";
  std::string before;
  {
    SqlPlugin plugin(folder(tmp.path()), app_list());
    ok(call(plugin, "load", {{"db", kDb}}));
    before = DirectDb(tmp.path() / "tessarin.db").text(rows_query);
    // Same process: the list was taken by the first load.
    EXPECT_EQ(ok(call(plugin, "load", {{"db", kDb}})), kDb);
    EXPECT_EQ(DirectDb(tmp.path() / "tessarin.db").text(rows_query), before);
  }
  // Next start: the recorded checksums match, nothing is applied again.
  SqlPlugin again(folder(tmp.path()), app_list());
  EXPECT_EQ(ok(call(again, "load", {{"db", kDb}})), kDb);
  EXPECT_EQ(DirectDb(tmp.path() / "tessarin.db").text(rows_query), before);
}

TEST(Load, ExistingFileKeepsItsJournalMode) {
  TempDir tmp;
  {
    sqlite3* db = nullptr;
    // A file created by plain SQLite uses the default rollback journal, which load is expected to
    // keep.
    sqlite3_open((tmp.path() / "tessarin.db").c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE kept (x)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  SqlPlugin plugin(folder(tmp.path()), app_list());
  ok(call(plugin, "load", {{"db", kDb}}));
  DirectDb file(tmp.path() / "tessarin.db");
  EXPECT_EQ(file.text("PRAGMA journal_mode"), "delete");
  // Both the table made before load and a table from the migrations must exist, so migrations
  // still run on a file load did not create.
  EXPECT_EQ(file.text("SELECT count(*) FROM sqlite_master WHERE name IN ('kept', 'projects')"),
            "2");
}

// A file already through versions 1 to 4, then loaded with another list.
struct MigrationCase {
  // Suffix of the test name, and what PrintTo shows.
  const char* name;
  // Alters the migration list, the file, or both, before the second plugin loads.
  std::function<void(std::vector<Migration>&, DirectDb&)> change;
  // Exact failure text expected from that load.
  const char* error;
};

// GoogleTest finds a printer by this name.
// NOLINTNEXTLINE(readability-identifier-naming)
void PrintTo(const MigrationCase& c, std::ostream* os) {
  *os << c.name;
}

class MigrationFailures : public ::testing::TestWithParam<MigrationCase> {};

// A first plugin brings the file through the application's migrations. Each case then tampers with
// the list or the bookkeeping, and a second plugin must refuse to load, apply nothing and leave
// the identifier unregistered.
TEST_P(MigrationFailures, LoadFailsWithItsTextAndAppliesNothing) {
  TempDir tmp;
  {
    SqlPlugin first(folder(tmp.path()), app_list());
    ok(call(first, "load", {{"db", kDb}}));
  }
  auto list = app_migrations();
  // Version 5 creates table later. Its absence after the failed load proves validation happens
  // before any new migration runs.
  list.push_back({5, "later", "CREATE TABLE later (x);"});
  {
    // The direct connection lives only in this scope, so it is closed before the second plugin is
    // built.
    DirectDb file(tmp.path() / "tessarin.db");
    GetParam().change(list, file);
  }
  SqlPlugin plugin(folder(tmp.path()), {{kDb, list}});
  EXPECT_EQ(failure(call(plugin, "load", {{"db", kDb}})), GetParam().error);
  EXPECT_EQ(DirectDb(tmp.path() / "tessarin.db")
                .text("SELECT count(*) FROM sqlite_master WHERE name = 'later'"),
            "0");
  // A refused load registers nothing, so later calls on the identifier fail as "not loaded".
  EXPECT_EQ(failure(call(plugin, "select", args(kDb, "SELECT 1"))),
            "database " + kDb + " not loaded");
}

// Three tamperings. Appending text to index 2 changes migration 3's checksum. Erasing index 3
// drops migration 4 from the list. Marking versions 2 and 3 as unsuccessful makes the error name
// only version 2, the first of them. The last argument turns each case's name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, MigrationFailures,
    ::testing::Values(
        MigrationCase{"modified", [](auto& list, auto&) { list[2].sql += "-- changed\r\n"; },
                      "migration 3 was previously applied but has been modified"},
        MigrationCase{
            "missing", [](auto& list, auto&) { list.erase(list.begin() + 3); },
            "migration 4 was previously applied but is missing in the resolved migrations"},
        MigrationCase{
            "partially_applied",
            [](auto&, auto& file) {
              // Only the bookkeeping rows change; the tables those migrations made are left in
              // place.
              file.exec("UPDATE _schema_migrations SET success = FALSE WHERE version IN (2, 3)");
            },
            "migration 2 is partially applied; fix and remove row from "
            "`_schema_migrations` table"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Load, FailingMigrationRollsBackAndKeepsEarlierOnes) {
  TempDir tmp;
  // Migration 2 creates a table and then fails on an insert into a table that does not exist, so
  // the test can see whether its first statement survives.
  std::vector<Migration> list = {
      {1, "first", "CREATE TABLE one (x);"},
      {2, "second", "CREATE TABLE two (x);\r\nINSERT INTO nowhere VALUES (1);\r\n"},
      {3, "third", "CREATE TABLE three (x);"},
  };
  SqlPlugin plugin(folder(tmp.path()), {{kDb, list}});
  // The database error is prefixed with the number of the migration that failed.
  EXPECT_EQ(failure(call(plugin, "load", {{"db", kDb}})),
            "while executing migration 2: error returned from database: (code: 1) no such table: "
            "nowhere");
  DirectDb file(tmp.path() / "tessarin.db");
  // Only "one" exists. Table two was rolled back together with migration 2's failing insert, and
  // migration 3 never ran.
  EXPECT_EQ(
      file.text("SELECT group_concat(name) FROM sqlite_master WHERE name IN ('one','two','three')"),
      "one");
  // No row is written for the failed migration, only for version 1.
  EXPECT_EQ(file.text("SELECT group_concat(version) FROM _schema_migrations"), "1");
  // The failed load leaves the identifier unregistered.
  EXPECT_EQ(failure(call(plugin, "execute", args(kDb, "SELECT 1"))),
            "database " + kDb + " not loaded");
  // Migrations are tried once per process: the next load opens the file as it is.
  EXPECT_EQ(ok(call(plugin, "load", {{"db", kDb}})), kDb);
  // Still only version 1: the successful second load did not try migrations 2 and 3 again.
  EXPECT_EQ(file.text("SELECT group_concat(version) FROM _schema_migrations"), "1");
}

// Migrations are looked up by the identifier string. "sqlite:./tessarin.db" opens the same file
// but has no list, so no tables appear. Loading kDb afterwards applies them.
TEST(Load, MigrationsAreFiledUnderTheExactIdentifier) {
  TempDir tmp;
  SqlPlugin plugin(folder(tmp.path()), app_list());
  EXPECT_EQ(ok(call(plugin, "load", {{"db", "sqlite:./tessarin.db"}})), "sqlite:./tessarin.db");
  // An empty sqlite_master shows that no migration ran under the other spelling of the identifier.
  EXPECT_EQ(DirectDb(tmp.path() / "tessarin.db").text("SELECT count(*) FROM sqlite_master"), "0");
  ok(call(plugin, "load", {{"db", kDb}}));
  EXPECT_EQ(DirectDb(tmp.path() / "tessarin.db").text("SELECT count(*) FROM _schema_migrations"),
            std::to_string(app_migrations().size()));
}

// Load rejects identifiers without the exact lowercase "sqlite:" prefix. It adds a note when the
// path leaves the data folder, reports code 14 when the path is a directory or a missing
// subfolder, and reports a data folder that cannot be created or determined.
TEST(Load, BadIdentifiersAndFoldersGetTheirTexts) {
  TempDir tmp;
  // A regular file, used below as if it were a folder so that creating a data folder under it
  // fails.
  std::ofstream(tmp.path() / "plain-file") << "x";
  // Creates the "ok" data folder and, inside it, a directory named folder.db that SQLite cannot
  // open as a database.
  std::filesystem::create_directories(tmp.path() / "ok" / "folder.db");
  const std::string escape = " (the database file must lie inside the data folder)";
  struct Case {
    std::filesystem::path dir;
    std::string db;
    std::string error;
  } cases[] = {
      {tmp.path() / "ok", "tessarin.db", "invalid connection url: tessarin.db"},
      {tmp.path() / "ok", "postgres:tessarin.db", "invalid connection url: postgres:tessarin.db"},
      {tmp.path() / "ok", "SQLITE:tessarin.db", "invalid connection url: SQLITE:tessarin.db"},
      {tmp.path() / "ok", "sqlite:../tessarin.db",
       "invalid connection url: sqlite:../tessarin.db" + escape},
      {tmp.path() / "ok", "sqlite:/tmp/tessarin.db",
       "invalid connection url: sqlite:/tmp/tessarin.db" + escape},
      {tmp.path() / "ok", "sqlite:folder.db",
       "error returned from database: (code: 14) unable to open database file"},
      {tmp.path() / "ok", "sqlite:missing/tessarin.db",
       "error returned from database: (code: 14) unable to open database file"},
      {tmp.path() / "plain-file" / "sub", "sqlite:tessarin.db",
       "could not create the data folder " + (tmp.path() / "plain-file" / "sub").string() +
           ": Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.db);
    // An empty migration map, so only identifier and folder handling are exercised.
    SqlPlugin plugin(folder(c.dir), {});
    EXPECT_EQ(failure(call(plugin, "load", {{"db", c.db}})), c.error);
  }
  // A folder resolver that fails. Load wraps its message rather than creating anything.
  SqlPlugin unknown([]() -> Result<std::filesystem::path> { return Error{"HOME is not set"}; }, {});
  EXPECT_EQ(failure(call(unknown, "load", {{"db", kDb}})),
            "could not determine the data folder: HOME is not set");
}

// ---- execute and select -------------------------------------------------------------------

class Sql : public ::testing::Test {
 protected:
  // Every test starts with the database loaded and table t created. Column u is UNIQUE NOT NULL
  // with a random default, so rows that omit u get distinct values, while tests that set u can
  // provoke UNIQUE failures.
  void SetUp() override {
    ok(call(plugin_, "load", {{"db", kDb}}));
    execute(
        "CREATE TABLE t (i INTEGER, r REAL, s TEXT, b BLOB, u TEXT UNIQUE NOT NULL DEFAULT "
        "(random()))");
  }
  Json execute(const std::string& sql, Json values = Json::array()) {
    return ok(call(plugin_, "execute", args(kDb, sql, std::move(values))));
  }
  Json select(const std::string& sql, Json values = Json::array()) {
    return ok(call(plugin_, "select", args(kDb, sql, std::move(values))));
  }
  // Expects the select to fail and returns the error text.
  std::string select_error(const std::string& sql, Json values = Json::array()) {
    return failure(call(plugin_, "select", args(kDb, sql, std::move(values))));
  }

  // Declared before plugin_, so the folder exists when plugin_ is built, and plugin_ is destroyed
  // before the folder is removed.
  TempDir tmp_;
  SqlPlugin plugin_{folder(tmp_.path()), {}};
};

// Each value is bound by its JSON kind, and the column's affinity then converts it. The two rows
// for value 1 show numbers are bound as real: INTEGER affinity turns 1.0 back into 1, TEXT
// affinity stores "1.0". Booleans become the text "true" or "false", arrays and objects their
// compact JSON text, and "12" becomes an integer under INTEGER affinity.
TEST_F(Sql, ValuesAreBoundByTheirJsonKind) {
  struct Case {
    const char* column;
    Json value;
    Json stored;  // [typeof, value as the page reads it back]
  } cases[] = {
      {"i", 1, {"integer", 1}},
      {"s", 1, {"text", "1.0"}},
      {"r", 1, {"real", 1.0}},
      {"i", 1.5, {"real", 1.5}},
      {"s", "x", {"text", "x"}},
      {"i", "12", {"integer", 12}},
      {"i", true, {"text", "true"}},
      {"s", false, {"text", "false"}},
      {"s", nullptr, {"null", nullptr}},
      {"s", Json::array({1, "a", nullptr}), {"text", R"([1,"a",null])"}},
      {"s", Json::object({{"k", {{"n", 2}}}}), {"text", R"({"k":{"n":2}})"}},
      {"b", "\xC3\xA9", {"text", "\xC3\xA9"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " <- " + c.value.dump());
    // Cleared each round, so [0] below is the one row this case inserted.
    execute("DELETE FROM t");
    execute(std::string("INSERT INTO t (") + c.column + ") VALUES ($1)", {c.value});
    // typeof reports the storage class left after affinity, not the kind of JSON value that was
    // sent.
    const Json row = select(std::string("SELECT typeof(") + c.column + ") AS type, " + c.column +
                            " AS v FROM t")[0];
    EXPECT_EQ(row["type"], c.stored[0]);
    EXPECT_EQ(row["v"], c.stored[1]);
  }
}

// Results follow the storage class. Integers become JSON integers, even the largest 64-bit value.
// Reals stay floating, so 2.0 is not turned into 2. Blobs become arrays of byte values, and an
// empty blob an empty array.
TEST_F(Sql, ResultValuesFollowTheStoredClass) {
  EXPECT_EQ(select("SELECT 1 AS a, 1.5 AS b, 'x' AS c, NULL AS d, x'00ff' AS e").dump(),
            R"([{"a":1,"b":1.5,"c":"x","d":null,"e":[0,255]}])");
  EXPECT_EQ(
      select("SELECT 9223372036854775807 AS big, -0.25 AS neg, 2.0 AS whole, x'' AS empty").dump(),
      R"([{"big":9223372036854775807,"neg":-0.25,"whole":2.0,"empty":[]}])");
  execute("INSERT INTO t (i, s) VALUES (1, 'a'), (2, 'b')");
  EXPECT_EQ(select("SELECT i, s FROM t ORDER BY i").dump(), R"([{"i":1,"s":"a"},{"i":2,"s":"b"}])");
  // No matching rows gives an empty array, not null.
  EXPECT_EQ(select("SELECT i FROM t WHERE i > 5"), Json::array());
  const Json when = select("SELECT CURRENT_TIMESTAMP AS now")[0]["now"];
  ASSERT_TRUE(when.is_string());
  // SQLite's CURRENT_TIMESTAMP text has the form "YYYY-MM-DD HH:MM:SS", 19 characters.
  EXPECT_EQ(when.get<std::string>().size(), 19u);
}

// A repeated name keeps the key where it first appeared, and later columns overwrite its value.
// Trace: a=1, b=2, a=3, c=4, b=5 gives {"a":3,"b":5,"c":4}.
TEST_F(Sql, RepeatedColumnNameKeepsFirstPositionAndLastValue) {
  EXPECT_EQ(select("SELECT 1 AS a, 2 AS b, 3 AS a, 4 AS c, 5 AS b").dump(),
            R"([{"a":3,"b":5,"c":4}])");
}

TEST_F(Sql, TextThatIsNotUtf8ComesBackRepaired) {
  // The invalid byte 0xff between A and B is replaced by U+FFFD, whose UTF-8 bytes are EF BF BD.
  EXPECT_EQ(select("SELECT CAST(x'41ff42' AS TEXT) AS t")[0]["t"],
            "A\xEF\xBF\xBD"
            "B");
  const std::string error = select_error("SELECT * FROM \"bad\xff\"");
  // Error messages that quote invalid bytes are repaired the same way.
  EXPECT_EQ(error, "error returned from database: (code: 1) no such table: bad\xEF\xBF\xBD");
  // The repaired error text must also survive being made into a JSON string and dumped.
  EXPECT_NO_THROW((void)Json(error).dump());
}

// $N and ?N take the Nth value, counting from 1, and the same number may appear twice. Bare ? take
// values in order. A number with no value gives NULL, and surplus values are ignored.
TEST_F(Sql, PlaceholdersTakeTheirValues) {
  struct Case {
    const char* query;
    Json values;
    const char* row;
  } cases[] = {
      {"SELECT $1 AS a, $2 AS b", {"x"}, R"({"a":"x","b":null})"},
      {"SELECT ?1 AS a, ?2 AS b", {"x", "y"}, R"({"a":"x","b":"y"})"},
      {"SELECT $2 AS a, $1 AS b, $2 AS c", {"x", "y"}, R"({"a":"y","b":"x","c":"y"})"},
      {"SELECT ? AS a, ? AS b", {"x", "y"}, R"({"a":"x","b":"y"})"},
      {"SELECT $1 AS a, $3 AS b, $2 AS c", {"x", "y"}, R"({"a":"x","b":null,"c":null})"},
      {"SELECT $1 AS a", {"x", "y", "z"}, R"({"a":"x"})"},
      {"SELECT $1 AS a", Json::array(), R"({"a":null})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(select(c.query, c.values), Json::array({Json::parse(c.row)}));
  }
}

// Bare ? keep counting across statements: the first takes "a" and the second "b". $1 in the third
// statement goes back to "a".
TEST_F(Sql, BarePlaceholdersContinueAcrossStatements) {
  execute(
      "INSERT INTO t (s) VALUES (?); INSERT INTO t (s) VALUES (?); INSERT INTO t (s, i) VALUES "
      "($1, 7)",
      {"a", "b"});
  EXPECT_EQ(select("SELECT s, i FROM t ORDER BY rowid").dump(),
            R"([{"s":"a","i":null},{"s":"b","i":null},{"s":"a","i":7}])");
}

// Named parameters and $0 are refused before anything runs. The message gives the statement and
// the parameter position, both counted from 1.
TEST_F(Sql, NamedPlaceholdersAreRefused) {
  const std::string prefix = "encountered unexpected or invalid data: ";
  struct Case {
    const char* query;
    std::string error;
  } cases[] = {
      {"SELECT :name",
       prefix + "unsupported SQL parameter format: :name (statement 1, parameter 1)"},
      {"SELECT $1, @v", prefix + "unsupported SQL parameter format: @v (statement 1, parameter 2)"},
      {"SELECT 1; SELECT $abc", prefix + "parameters with non-integer names are not currently "
                                         "supported: abc (statement 2, parameter 1)"},
      {"SELECT $0", prefix + "parameter numbers start at 1: $0 (statement 1, parameter 1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    // One value is passed, so only the parameter format, not missing values, can cause the error.
    EXPECT_EQ(select_error(c.query, {"x"}), c.error);
  }
}

// Execute answers [rows changed, last insert id], with the changes summed over all statements in
// the text. Trace: three inserts give [3,3]. Updating i 2 and 3 gives [2,3]. One insert plus one
// update gives [2,4]. A delete of one row plus statements that change nothing gives [1,4].
TEST_F(Sql, ExecuteAnswersChangedRowsAndLastInsertId) {
  EXPECT_EQ(execute("INSERT INTO t (i) VALUES (1), (2), (3)"), Json::array({3, 3}));
  EXPECT_EQ(execute("UPDATE t SET s = 'x' WHERE i >= 2"), Json::array({2, 3}));
  EXPECT_EQ(execute("INSERT INTO t (i) VALUES (4); UPDATE t SET r = 1 WHERE i = 1"),
            Json::array({2, 4}));
  // Statements that change nothing add nothing, even after a change.
  EXPECT_EQ(execute("DELETE FROM t WHERE i = 4; SELECT * FROM t; CREATE TABLE other (x)"),
            Json::array({1, 4}));
  // A text with no statement answers [0, 0].
  EXPECT_EQ(execute("-- nothing to run\n"), Json::array({0, 0}));
}

TEST_F(Sql, ReusedStatementsFollowSchemaChangesAndEviction) {
  execute("INSERT INTO t (i) VALUES (1)");
  const std::string all = "SELECT * FROM t";
  // Five columns: i, r, s, b and u.
  EXPECT_EQ(select(all)[0].size(), 5u);
  execute("ALTER TABLE t ADD COLUMN extra TEXT DEFAULT 'e'");
  // The same SQL text sees the column added after its first run.
  EXPECT_EQ(select(all)[0]["extra"], "e");
  // More distinct texts than a connection keeps prepared, then the first one again.
  for (int i = 0; i < 150; ++i) select("SELECT " + std::to_string(i) + " AS n");
  // The first text still works after many other statements have pushed it out.
  EXPECT_EQ(select(all)[0]["i"], 1);
  EXPECT_EQ(select("SELECT 3 AS n"), Json::parse(R"([{"n":3}])"));
}

// Statements in one text run one after another with no enclosing transaction. Row 1 stays
// committed, the second insert fails on u, and the third never runs, so only "1" is left.
TEST_F(Sql, FailingStatementLeavesEarlierOnesCommitted) {
  EXPECT_EQ(failure(call(
                plugin_, "execute",
                args(kDb,
                     "INSERT INTO t (i, u) VALUES (1, 'k'); INSERT INTO t (i, u) VALUES (2, 'k'); "
                     "INSERT INTO t (i, u) VALUES (3, 'z')"))),
            "error returned from database: (code: 2067) UNIQUE constraint failed: t.u");
  EXPECT_EQ(select("SELECT group_concat(i) AS all_i FROM t")[0]["all_i"], "1");
}

// Inside an explicit transaction, the UNIQUE failure on the second insert leaves no rows at all.
TEST_F(Sql, ATransactionThatFailsPartWayIsRolledBackWhole) {
  const std::string text =
      "BEGIN IMMEDIATE; INSERT INTO t (i, u) VALUES (1, 'a'); INSERT INTO t (i, u) VALUES (2, "
      "'a'); COMMIT";
  EXPECT_EQ(failure(call(plugin_, "execute", args(kDb, text))),
            "error returned from database: (code: 2067) UNIQUE constraint failed: t.u");
  EXPECT_EQ(select("SELECT count(*) AS n FROM t")[0]["n"], 0);
  // No transaction is left open on the pooled connection: the same text works once it can.
  execute("BEGIN IMMEDIATE; INSERT INTO t (i, u) VALUES (1, 'a'); COMMIT");
  EXPECT_EQ(select("SELECT group_concat(i) AS all_i FROM t")[0]["all_i"], "1");
}

// Error texts carry SQLite's extended result code. A primary-key clash here reports 1555, while
// the UNIQUE column u reported 2067, though both messages read "UNIQUE constraint failed".
TEST_F(Sql, DatabaseErrorsCarryExtendedCodes) {
  execute("CREATE TABLE keyed (id TEXT PRIMARY KEY, name TEXT NOT NULL)");
  execute("INSERT INTO keyed VALUES ('a', 'x')");
  struct Case {
    const char* query;
    const char* error;
  } cases[] = {
      {"INSERT INTO keyed VALUES ('a', 'y')", "(code: 1555) UNIQUE constraint failed: keyed.id"},
      {"INSERT INTO keyed VALUES ('b', NULL)",
       "(code: 1299) NOT NULL constraint failed: keyed.name"},
      {"SELEC 1", "(code: 1) near \"SELEC\": syntax error"},
      {"SELECT * FROM missing", "(code: 1) no such table: missing"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failure(call(plugin_, "execute", args(kDb, c.query))),
              std::string("error returned from database: ") + c.error);
  }
}

// A child row pointing at no parent is rejected, and the connection that serves the select reports
// foreign_keys on.
TEST_F(Sql, ForeignKeysAreEnforcedOnEveryConnection) {
  execute("CREATE TABLE parent (id TEXT PRIMARY KEY)");
  execute("CREATE TABLE child (id TEXT, parent_id TEXT REFERENCES parent(id) ON DELETE CASCADE)");
  EXPECT_EQ(
      failure(call(plugin_, "execute", args(kDb, "INSERT INTO child VALUES ('c', 'nobody')"))),
      "error returned from database: (code: 787) FOREIGN KEY constraint failed");
  EXPECT_EQ(select("PRAGMA foreign_keys")[0]["foreign_keys"], 1);
}

// Argument problems name the key and the command. An unknown identifier gives "not loaded" and an
// unknown operation its own text. The final call shows "values" may be left out.
TEST_F(Sql, BadArgumentsGetTheirTexts) {
  struct Case {
    const char* operation;
    Json arguments;
    std::string error;
  } cases[] = {
      {"execute",
       {{"db", kDb}, {"query", "SELECT 1"}, {"values", "x"}},
       "invalid args `values` for command `execute`: invalid type: string \"x\", expected a "
       "sequence"},
      {"select",
       {{"db", kDb}, {"query", "SELECT 1"}, {"values", {{"a", 1}}}},
       "invalid args `values` for command `select`: invalid type: map, expected a sequence"},
      {"select",
       {{"query", "SELECT 1"}},
       "invalid args `db` for command `select`: command select missing required key db"},
      {"execute",
       {{"db", kDb}, {"query", 5}},
       "invalid args `query` for command `execute`: invalid type: integer `5`, expected a string"},
      {"load",
       {{"db", nullptr}},
       "invalid args `db` for command `load`: invalid type: null, expected a string"},
      {"close",
       {{"db", 1.5}},
       "invalid args `db` for command `close`: invalid type: floating point `1.5`, expected a "
       "string"},
      {"execute",
       {{"db", "sqlite:other.db"}, {"query", "SELECT 1"}},
       "database sqlite:other.db not loaded"},
      {"close", {{"db", "sqlite:other.db"}}, "database sqlite:other.db not loaded"},
      {"vacuum", {{"db", kDb}}, "the sql plugin has no operation `vacuum`"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.dump());
    EXPECT_EQ(failure(call(plugin_, c.operation, c.arguments)), c.error);
  }
  EXPECT_EQ(ok(call(plugin_, "select", {{"db", kDb}, {"query", "SELECT 1 AS one"}})),
            Json::parse(R"([{"one":1}])"));
}

TEST_F(Sql, ClosedDatabaseRefusesCallsUntilLoadedAgain) {
  execute("INSERT INTO t (i) VALUES (42)");
  // Close answers true, and answers true again when the database is already closed.
  EXPECT_EQ(ok(call(plugin_, "close", {{"db", kDb}})), true);
  // The identifier stays registered after close, so calls fail on the closed pool rather than as
  // "not loaded".
  EXPECT_EQ(failure(call(plugin_, "execute", args(kDb, "SELECT 1"))),
            "attempted to acquire a connection on a closed pool");
  EXPECT_EQ(failure(call(plugin_, "select", args(kDb, "SELECT 1"))),
            "attempted to acquire a connection on a closed pool");
  EXPECT_EQ(ok(call(plugin_, "close", {{"db", kDb}})), true);
  // Loading again reopens the file, and the row written before the close is still there.
  EXPECT_EQ(ok(call(plugin_, "load", {{"db", kDb}})), kDb);
  EXPECT_EQ(select("SELECT i FROM t"), Json::parse(R"([{"i":42}])"));
}

// After close_all no write-ahead log file remains, and later loads are refused with the
// closed-pool text.
TEST(Shutdown, CloseAllEndsEveryConnectionAndRefusesLaterLoads) {
  TempDir tmp;
  SqlPlugin plugin(folder(tmp.path()), {});
  ok(call(plugin, "load", {{"db", kDb}}));
  ok(call(plugin, "execute", args(kDb, "CREATE TABLE t (x)")));
  plugin.close_all();
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "tessarin.db-wal"));
  EXPECT_EQ(failure(call(plugin, "load", {{"db", kDb}})),
            "attempted to acquire a connection on a closed pool");
}

TEST_F(Sql, CloseWithoutIdentifierClosesEveryDatabase) {
  ok(call(plugin_, "load", {{"db", "sqlite:second.db"}}));
  // An empty argument object, with no "db", closes every loaded database.
  EXPECT_EQ(ok(call(plugin_, "close", Json::object())), true);
  for (const char* db : {"sqlite:tessarin.db", "sqlite:second.db"}) {
    EXPECT_EQ(failure(call(plugin_, "select", args(db, "SELECT 1"))),
              "attempted to acquire a connection on a closed pool");
  }
  // Every connection is really closed: the write-ahead log is folded back and removed.
  EXPECT_FALSE(std::filesystem::exists(tmp_.path() / "tessarin.db-wal"));
}

}  // namespace
}  // namespace tessarin::storage

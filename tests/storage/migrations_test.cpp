// The embedded schema texts, and the schema they build on a real file.
#include <gtest/gtest.h>

#include <algorithm>

#include "storage/checksum.hpp"
#include "storage/migrations.hpp"
#include "support.hpp"

namespace tessarin::storage {
namespace {

using namespace testing;

// One expected migration: its version, its name, its length in bytes, its number of lines, and its
// SHA-384 digest in hex as to_hex prints it.
struct Expected {
  std::int64_t version;
  const char* description;
  std::size_t length;
  std::size_t lines;
  const char* sha384;
};

// Rows are compared by index with the list app_migrations returns, so they keep its order; a new
// migration needs a new row here with its length, line count and digest.
constexpr Expected kExpected[] = {
    {1, "create_projects_table", 204, 8,
     "975e67fb8c76cf47a8419b6b99db22a3a5e1cdc515157a1f9d3a24ca8ce9ea466abd5340e3adf78a35ec78cd9a1bb"
     "80f"},
    {2, "create_core_tables", 2308, 71,
     "3c7f118c7ebeec98ab62250198f516defacbbeff6ebd842ea8f2c39c1c0cd125486b05f53647fc169f8e7c52fe4e5"
     "867"},
    {3, "create_settings_table", 793, 19,
     "c0b6f23291da1af314882efbf98bff7d0c8dfe4cb43a5b565800df8ef96bf739884f7ec5a37830a6a0b4e444fcc33"
     "27b"},
    {4, "add_description_to_params", 102, 2,
     "02d5864070f8479fd2c7a3278900e37d159d36225050ccc7ff9574b37c45f627cc4a8984508a9a608b59f2568d44a"
     "6b2"},
    {5, "create_workspace_state", 927, 25,
     "fc66712fe5f72571ef2afaf97bc1ac7d6c149e87b6fea7370ad3baa0fb4a84eb895fe4ac472243320df9dccd51f"
     "2595d"},
    {6, "create_request_options_table", 375, 9,
     "305b6a716914ef1317ec939f055bf885dafb8653aecd487ed1d3858cb9881f5920056df84ee3e86f37e9b83622d49"
     "190"},
    {7, "create_history_table", 1365, 27,
     "b0a0fc062382f9ce6dc78f2a0a05d614eb98880689cd2bbff952329e418c2ede26d2a68610df107c21601a2fccaf8"
     "6b9"},
};

// Counts matches that do not overlap, because each search resumes just past the last match; for
// example, "\r\n\r\n" holds "\r\n" twice.
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
    ++n;
  return n;
}

// Pins each embedded migration text to its exact bytes, because a file that has already applied a
// migration refuses a changed text, as MigrationChecksums shows below.
TEST(Migrations, EveryTextIsEmbeddedByteForByte) {
  const auto list = app_migrations();
  // Checking the count first keeps the indexed loop from reading past either array.
  ASSERT_EQ(list.size(), std::size(kExpected));
  for (std::size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(kExpected[i].description);
    EXPECT_EQ(list[i].version, kExpected[i].version);
    EXPECT_EQ(list[i].description, kExpected[i].description);
    // The length and the digest together catch any change to the bytes, including line endings or
    // whitespace that a diff might not show.
    EXPECT_EQ(list[i].sql.size(), kExpected[i].length);
    EXPECT_EQ(to_hex(sha384(list[i].sql)), kExpected[i].sha384);
    // Every line, the last included, ends in CR LF, and no LF stands alone.
    EXPECT_EQ(count(list[i].sql, "\r\n"), kExpected[i].lines);
    EXPECT_EQ(count(list[i].sql, "\n"), kExpected[i].lines);
    EXPECT_TRUE(list[i].sql.ends_with("\r\n"));
  }
  // The settings migration (index 2) has "VALUES " directly before a CR LF, so a trailing space
  // before a line end has to survive embedding.
  EXPECT_NE(list[2].sql.find("VALUES \r\n"), std::string::npos);
}

// Each test gets a fresh file in its own temporary folder; SetUp loads it, which builds the schema
// from app_list's migrations. select and execute send their SQL to the same database name.
class Schema : public ::testing::Test {
 protected:
  void SetUp() override { ok(call(plugin_, "load", {{"db", "sqlite:tessarin.db"}})); }
  Json select(const std::string& sql, Json values = Json::array()) {
    return ok(call(plugin_, "select",
                   {{"db", "sqlite:tessarin.db"}, {"query", sql}, {"values", values}}));
  }
  void execute(const std::string& sql, Json values = Json::array()) {
    ok(call(plugin_, "execute",
            {{"db", "sqlite:tessarin.db"}, {"query", sql}, {"values", values}}));
  }

  // dir_ is declared before plugin_, and members are built in declaration order, so the folder
  // exists by the time plugin_ is given its path.
  TempDir dir_;
  SqlPlugin plugin_{folder(dir_.path()), app_list()};
};

// Sorting by cid gives the columns in table order, with description last after is_active.
TEST_F(Schema, RequestParamsHasItsSixColumnsInOrder) {
  Json names = Json::array();
  for (const auto& row :
       select("SELECT name FROM pragma_table_info('request_params') ORDER BY cid")) {
    names.push_back(row["name"]);
  }
  EXPECT_EQ(names, Json({"id", "request_id", "key", "value", "is_active", "description"}));
}

// same_time requires created_at to equal updated_at, and recent requires created_at to be under 60
// seconds old, so the rows must be stamped when the file is built, not carry fixed dates; ordering
// by rowid gives the insert order.
TEST_F(Schema, FreshDatabaseHasTheEightDefaultSettings) {
  const Json rows = select(
      "SELECT key, value, description, created_at = updated_at AS same_time, "
      "abs(strftime('%s','now') - strftime('%s', created_at)) < 60 AS recent FROM settings "
      "ORDER BY rowid");
  const Json expected = Json::parse(R"json([
    ["theme", "auto", "Application theme (auto, light, dark)"],
    ["language", "en", "Application language"],
    ["editor_font_size", "14", "Font size for code editors"],
    ["word_wrap", "true", "Toggle word wrap in editors"],
    ["ssl_verification", "true", "Verify SSL certificates"],
    ["request_timeout", "30000", "Global request timeout in ms"],
    ["follow_redirects", "true", "Automatically follow HTTP redirects"],
    ["telemetry", "false", "Allow anonymous usage data"]])json");
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]["key"], expected[i][0]);
    EXPECT_EQ(rows[i]["value"], expected[i][1]);
    EXPECT_EQ(rows[i]["description"], expected[i][2]);
    EXPECT_EQ(rows[i]["same_time"], 1);
    EXPECT_EQ(rows[i]["recent"], 1);
  }
}

TEST_F(Schema, SettingsMigrationKeepsAValueAlreadyThere) {
  execute("UPDATE settings SET value = 'dark' WHERE key = 'theme'");
  // Runs the settings migration text (index 2) a second time on a file where theme was already
  // changed.
  execute(app_migrations()[2].sql);
  // The value stays 'dark' and there are still 8 rows, so the migration's inserts skip keys that
  // exist instead of replacing or duplicating them.
  EXPECT_EQ(select("SELECT value FROM settings WHERE key = 'theme'"),
            Json::parse(R"([{"value":"dark"}])"));
  EXPECT_EQ(select("SELECT count(*) AS n FROM settings")[0]["n"], 8);
}

// Adds a project p, a top collection with a sub collection inside it, an environment, and two
// requests (one in each collection), each with one param, header, body and auth row.
class Cascades : public Schema {
 protected:
  void SetUp() override {
    Schema::SetUp();
    execute("INSERT INTO projects (uid, name) VALUES ('p', 'Project')");
    execute(
        "INSERT INTO collections (id, project_id, parent_id, name) VALUES ('top', 'p', NULL, "
        "'Top')");
    execute(
        "INSERT INTO collections (id, project_id, parent_id, name) VALUES ('sub', 'p', 'top', "
        "'Sub')");
    execute(
        "INSERT INTO environments (id, project_id, name, variables) VALUES ('e', 'p', 'Env', "
        "'{}')");
    for (const char* request : {"in-top", "in-sub"}) {
      const std::string collection = std::string(request) == "in-top" ? "top" : "sub";
      // $1 and $2 are bound from the values array; child ids are built as $1 || '-param' and so
      // on, giving for example "in-top-param".
      execute(
          "INSERT INTO requests (id, collection_id, project_id, name, method, url) "
          "VALUES ($1, $2, 'p', 'R', 'GET', 'http://x')",
          {request, collection});
      execute(
          "INSERT INTO request_params (id, request_id, key, value) VALUES ($1 || '-param', $1, "
          "'k', 'v')",
          {request});
      execute(
          "INSERT INTO request_headers (id, request_id, key, value) VALUES ($1 || '-header', $1, "
          "'k', 'v')",
          {request});
      execute(
          "INSERT INTO request_body (id, request_id, body_type) VALUES ($1 || '-body', $1, 'json')",
          {request});
      execute(
          "INSERT INTO request_auth (id, request_id, auth_type) VALUES ($1 || '-auth', $1, 'none')",
          {request});
    }
  }
  // Reads the table's row count as a 64-bit integer so it compares with plain numbers.
  std::int64_t rows(const std::string& table) {
    return select("SELECT count(*) AS n FROM " + table)[0]["n"].get<std::int64_t>();
  }
};

// Deleting the project alone must empty every table that hangs below it, directly or through a
// collection or request.
TEST_F(Cascades, DeletingAProjectRemovesEverythingUnderIt) {
  execute("DELETE FROM projects WHERE uid = 'p'");
  for (const char* table : {"environments", "collections", "requests", "request_params",
                            "request_headers", "request_body", "request_auth"}) {
    EXPECT_EQ(rows(table), 0) << table;
  }
}

// Only the sub collection goes: its request stays with a null collection_id, the other request
// keeps "top", and both params remain.
TEST_F(Cascades, DeletingASubFolderKeepsItsRequestsAtTheRoot) {
  execute("DELETE FROM collections WHERE id = 'sub'");
  EXPECT_EQ(select("SELECT id, collection_id FROM requests ORDER BY id"),
            Json::parse(
                R"([{"id":"in-sub","collection_id":null},{"id":"in-top","collection_id":"top"}])"));
  EXPECT_EQ(rows("request_params"), 2);
}

// Deleting top also removes sub, which sits under it, and both requests stay with a null
// collection_id.
TEST_F(Cascades, DeletingATopFolderRemovesItsSubFoldersRecursively) {
  execute("DELETE FROM collections WHERE id = 'top'");
  EXPECT_EQ(rows("collections"), 0);
  EXPECT_EQ(select("SELECT count(*) AS n FROM requests WHERE collection_id IS NULL")[0]["n"], 2);
}

// Only in-top's own rows go, so each child table keeps exactly the one row of in-sub.
TEST_F(Cascades, DeletingARequestRemovesItsRows) {
  execute("DELETE FROM requests WHERE id = 'in-top'");
  for (const char* table : {"request_params", "request_headers", "request_body", "request_auth"}) {
    EXPECT_EQ(rows(table), 1) << table;
  }
}

// Starts from a version-5 file to check that loading it keeps its rows, adds request_options
// empty, and leaves version 7 as the highest applied.
TEST(RequestOptionsMigration, AnEarlierDatabaseKeepsItsRowsAndGainsAnEmptyOptionsTable) {
  TempDir dir;
  const std::string db = "sqlite:tessarin.db";
  write_old_database(
      dir.path(), 5,
      {"INSERT INTO projects (uid, name) VALUES ('p', 'Project')",
       "INSERT INTO requests (id, project_id, name, method, url) "
       "VALUES ('r', 'p', 'R', 'POST', 'http://127.0.0.1/x')",
       R"(INSERT INTO request_body (id, request_id, body_type, raw_data) VALUES ('b', 'r', 'json', '{"a":1}'))",
       "INSERT INTO request_params (id, request_id, key, value, description) "
       "VALUES ('q', 'r', 'k', 'v', 'd')"});
  SqlPlugin plugin(folder(dir.path()), app_list());
  ok(call(plugin, "load", {{"db", db}}));
  auto select = [&](const std::string& sql) { return run_sql(plugin, "select", sql); };
  EXPECT_EQ(
      select("SELECT r.url, b.raw_data, q.description FROM requests r JOIN request_body b "
             "ON b.request_id = r.id JOIN request_params q ON q.request_id = r.id"),
      Json::parse(R"([{"url":"http://127.0.0.1/x","raw_data":"{\"a\":1}","description":"d"}])"));
  EXPECT_EQ(select("SELECT count(*) AS n FROM request_options")[0]["n"], 0);
  EXPECT_EQ(select("SELECT max(version) AS v FROM _schema_migrations")[0]["v"], 7);

  auto execute = [&](const std::string& sql) { run_sql(plugin, "execute", sql); };
  // follow_redirects is not given and reads back null, so that column has no default; the zeros
  // are kept as given.
  execute("INSERT INTO request_options (request_id, timeout_ms, verify_tls) VALUES ('r', 0, 0)");
  EXPECT_EQ(select("SELECT timeout_ms, follow_redirects, verify_tls FROM request_options"),
            Json::parse(R"([{"timeout_ms":0,"follow_redirects":null,"verify_tls":0}])"));
  // Deleting the request also removes its options row.
  execute("DELETE FROM requests WHERE id = 'r'");
  EXPECT_EQ(select("SELECT count(*) AS n FROM request_options")[0]["n"], 0);
}

TEST(MigrationChecksums, TextWithBareLineFeedsIsRefusedByAnExistingDatabase) {
  TempDir dir;
  {
    SqlPlugin plugin(folder(dir.path()), app_list());
    ok(call(plugin, "load", {{"db", "sqlite:tessarin.db"}}));
  }
  auto list = app_migrations();
  std::string& text = list[0].sql;
  // Erases only the CR of each CR LF, which leaves a bare LF; the next search starts at that LF,
  // so it cannot match again at the same place.
  for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
    text.erase(at, 1);
  // Makes sure the text really changed, so the refusal below cannot pass for some other reason.
  ASSERT_NE(sha384(text), sha384(app_migrations()[0].sql));
  // The second plugin keeps the same database name but uses the altered list, so loading meets a
  // migration 1 whose digest differs from the one recorded.
  SqlPlugin plugin(folder(dir.path()), {{"sqlite:tessarin.db", list}});
  EXPECT_EQ(failure(call(plugin, "load", {{"db", "sqlite:tessarin.db"}})),
            "migration 1 was previously applied but has been modified");
}

}  // namespace
}  // namespace tessarin::storage

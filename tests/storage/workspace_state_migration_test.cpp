// The workspace-state migration applied to a database written by the four original migrations.
#include <gtest/gtest.h>

#include "storage/migrations.hpp"
#include "support.hpp"

namespace tessarin::storage {
namespace {

using namespace testing;

// Each test starts from a file that only migrations 1 to 4 have touched, holding one row in each
// table the upgrade must keep.
class OldDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    // A file at version 4 with a project, a folder, a request, its rows and a changed setting.
    write_old_database(
        dir_.path(), 4,
        {
            "INSERT INTO projects (uid, name) VALUES ('p', 'Kept')",
            "INSERT INTO collections (id, project_id, name) VALUES ('f', 'p', 'Folder')",
            "INSERT INTO requests (id, collection_id, project_id, name, method, url) "
            "VALUES ('r', 'f', 'p', 'Get', 'GET', 'http://127.0.0.1/')",
            "INSERT INTO request_params (id, request_id, key, value, description) "
            "VALUES ('q', 'r', 'a', '1', 'd')",
            "INSERT INTO request_body (id, request_id, body_type, raw_data) "
            "VALUES ('b', 'r', 'json', '{}')",
            "UPDATE settings SET value = 'dark' WHERE key = 'theme'",
        });
  }

  TempDir dir_;
};

TEST_F(OldDatabase, UpgradeKeepsEveryRowAndAddsTheStateTables) {
  SqlPlugin plugin(folder(dir_.path()), app_list());
  // Loading with the full list applies version 5 to the old file.
  ok(call(plugin, "load", {{"db", kAppDb}}));

  // One join across all six tables returns the single row, so every row and the changed setting
  // survived the upgrade.
  EXPECT_EQ(
      run_sql(plugin, "select",
              "SELECT p.name, c.name AS folder, r.url, q.description, b.raw_data, s.value "
              "FROM projects p JOIN collections c ON c.project_id = p.uid "
              "JOIN requests r ON r.collection_id = c.id JOIN request_params q ON q.request_id = "
              "r.id JOIN request_body b ON b.request_id = r.id "
              "JOIN settings s ON s.key = 'theme'"),
      Json::parse(R"([{"name":"Kept","folder":"Folder","url":"http://127.0.0.1/",
                             "description":"d","raw_data":"{}","value":"dark"}])"));
  // Version 5 is recorded once as succeeded.
  EXPECT_EQ(
      run_sql(
          plugin, "select",
          "SELECT count(*) AS n FROM _schema_migrations WHERE version = 5 AND success = 1")[0]["n"],
      1);

  // The new tables take rows and follow the deletes of what they point at.
  run_sql(plugin, "execute", "INSERT INTO ui_state (key, value) VALUES ('open_tabs', '[\"p\"]')");
  run_sql(plugin, "execute",
          "INSERT INTO project_state (project_id, active_request_id) VALUES ('p', 'r')");
  run_sql(plugin, "execute",
          "INSERT INTO request_drafts (request_id, project_id, data) VALUES ('r', 'p', '{}')");
  // open_folders was not given, so its default fills it with the text "[]".
  EXPECT_EQ(run_sql(plugin, "select", "SELECT open_folders FROM project_state")[0]["open_folders"],
            "[]");
  // Deleting the request removes its draft along with it.
  run_sql(plugin, "execute", "DELETE FROM requests WHERE id = 'r'");
  EXPECT_EQ(run_sql(plugin, "select", "SELECT count(*) AS n FROM request_drafts")[0]["n"], 0);
  // Deleting the project removes its project_state row.
  run_sql(plugin, "execute", "DELETE FROM projects WHERE uid = 'p'");
  EXPECT_EQ(run_sql(plugin, "select", "SELECT count(*) AS n FROM project_state")[0]["n"], 0);
  // The ui_state row points at no project, so it stays after the project is deleted.
  EXPECT_EQ(run_sql(plugin, "select", "SELECT count(*) AS n FROM ui_state")[0]["n"], 1);
}

}  // namespace
}  // namespace tessarin::storage

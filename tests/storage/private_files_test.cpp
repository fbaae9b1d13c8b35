// The data folder and the database files are the user's alone, whatever the umask.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "storage/private_files.hpp"
#include "support.hpp"

namespace tessarin::storage {
namespace {

using namespace testing;
namespace fs = std::filesystem;

const std::string kDb = "sqlite:tessarin.db";

// Uses lstat, so a symlink reports its own mode, not its target's; the mask keeps the permission
// bits together with setuid, setgid and sticky.
unsigned mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Restores the process umask when the test ends.
struct Umask {
  // ::umask returns the previous mask, which is kept here and put back by the destructor.
  explicit Umask(mode_t mask) : old(::umask(mask)) {}
  ~Umask() { ::umask(old); }
  mode_t old;
};

TEST(PrivateFiles, NewFolderDatabaseAndJournalFilesAreOwnerOnly) {
  // With umask 0, nothing masks the modes the process asks for, so only explicit modes can make
  // the results owner-only.
  Umask open_umask(0);  // the loosest a user might have
  TempDir tmp;
  const fs::path dir = tmp.path() / "config" / "dev.orvendal.tessarin";
  SqlPlugin plugin(folder(dir), app_list());
  ASSERT_EQ(ok(call(plugin, "load", {{"db", kDb}})), kDb);
  // Writing a row makes the -wal and -shm files exist, so their modes can be checked below.
  ok(call(plugin, "execute",
          {{"db", kDb},
           {"query", "INSERT INTO projects (uid, name) VALUES ('p', 'x')"},
           {"values", Json::array()}}));
  EXPECT_EQ(mode_of(dir), 0700u);
  for (const char* name : {"tessarin.db", "tessarin.db-wal", "tessarin.db-shm"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(dir / name));
    EXPECT_EQ(mode_of(dir / name), 0600u);
  }
  ok(call(plugin, "close", {{"db", kDb}}));
}

// Builds a folder with loose modes, as a file from before might have them, then calls
// correct_private_folder directly.
TEST(PrivateFiles, LooseModesLeftByEarlierVersionsAreCorrected) {
  TempDir tmp;
  const fs::path dir = tmp.path() / "dev.orvendal.tessarin";
  fs::create_directories(dir / "sub");
  for (const char* name : {"tessarin.db", "tessarin.db-wal", "tessarin.db-shm", "other.db"}) {
    std::ofstream(dir / name) << "";
    fs::permissions(dir / name, fs::perms(0644), fs::perm_options::replace);
  }
  fs::permissions(dir, fs::perms(0755), fs::perm_options::replace);
  fs::permissions(dir / "sub", fs::perms(0777), fs::perm_options::replace);
  // A link inside must not carry the change to what it points at.
  const fs::path outside = tmp.path() / "outside.txt";
  std::ofstream(outside) << "not ours";
  fs::permissions(outside, fs::perms(0644), fs::perm_options::replace);
  fs::create_symlink(outside, dir / "link");

  // Files end at 0600 and folders at 0700 whatever their names, including other.db and sub.
  correct_private_folder(dir);
  EXPECT_EQ(mode_of(dir), 0700u);
  EXPECT_EQ(mode_of(dir / "sub"), 0700u);
  for (const char* name : {"tessarin.db", "tessarin.db-wal", "tessarin.db-shm", "other.db"}) {
    EXPECT_EQ(mode_of(dir / name), 0600u) << name;
  }
  // The file behind the link keeps 0644, so the link was not followed.
  EXPECT_EQ(mode_of(outside), 0644u);

  // A missing folder stays missing.
  correct_private_folder(tmp.path() / "absent");
  EXPECT_FALSE(fs::exists(tmp.path() / "absent"));
}

// The first plugin builds and closes the file; its modes are then loosened, and a second load must
// tighten them again.
TEST(PrivateFiles, LoadingAnOldDatabaseMakesItsFilesPrivate) {
  TempDir tmp;
  const fs::path dir = tmp.path() / "dev.orvendal.tessarin";
  {
    SqlPlugin first(folder(dir), app_list());
    ASSERT_EQ(ok(call(first, "load", {{"db", kDb}})), kDb);
    ok(call(first, "close", {{"db", kDb}}));
  }
  fs::permissions(dir, fs::perms(0755), fs::perm_options::replace);
  fs::permissions(dir / "tessarin.db", fs::perms(0644), fs::perm_options::replace);
  SqlPlugin plugin(folder(dir), app_list());
  ASSERT_EQ(ok(call(plugin, "load", {{"db", kDb}})), kDb);
  EXPECT_EQ(mode_of(dir), 0700u);
  EXPECT_EQ(mode_of(dir / "tessarin.db"), 0600u);
  ok(call(plugin, "close", {{"db", kDb}}));
}

}  // namespace
}  // namespace tessarin::storage

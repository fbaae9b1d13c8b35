/*
 * Tests relative_path_fault, write_folder_files and read_folder_files, which save a project as a
 * folder of text files and read it back. Each test gets a fresh temporary base holding a project
 * folder, the root under test, and a sibling outside folder used to check that nothing beyond the
 * root is touched. A write lists what it wrote in the hidden manifest at kFolderManifest; the next
 * write compares against it, rewriting only changed files and removing only listed files that are
 * no longer given. A read lists text files in path order and reports every skipped entry with a
 * reason.
 */
#include "files/folder_files.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tessarin::files {
namespace {

namespace fs = std::filesystem;

class FolderFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so it needs the writable buffer, and pattern
    // then holds the created directory's name.
    std::string pattern = (fs::temp_directory_path() / "tessarin-folder-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    base_ = pattern;
    fs::create_directories(base_ / "project");
    fs::create_directories(base_ / "outside");
    root_ = (base_ / "project").string();
  }
  // The whole base goes, outside folder and links included.
  void TearDown() override { fs::remove_all(base_); }

  std::string read(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    // Reads raw bytes; a file that cannot be opened yields an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void put(const fs::path& path, const std::string& text) const {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // The files a read finds, each as path=text.
  std::string listing() const {
    // The empty filter keeps every text file, which is why README.md and notes.txt appear here
    // while the ".yaml" read later leaves README.md out.
    auto read = read_folder_files(root_, "");
    if (!read) return "error: " + read.error();
    std::string out;
    // Entries are joined with no separator; the texts in these tests end in newlines.
    for (const auto& file : read.value().files) out += file.path + "=" + file.text;
    for (const auto& file : read.value().skipped)
      out += file.path + " skipped: " + file.reason + "\n";
    return out;
  }

  fs::path base_;
  std::string root_;
};

TEST(RelativePathFault, OnlyAPathThatStaysBelowTheFolderIsAccepted) {
  struct Case {
    std::string path;
    std::string fault;
  };
  const Case cases[] = {
      {"Get user.request.yaml", ""},
      {"Orders/Nested/Create.request.yaml", ""},
      {"", "an empty path"},
      {"/etc/passwd", "an absolute path"},
      {"../outside.yaml", "the path leads out of the folder"},
      {"Orders/../../outside.yaml", "the path leads out of the folder"},
      {"Orders//x.yaml", "an empty part in the path"},
      {"Orders/", "an empty part in the path"},
      {"./x.yaml", "a hidden name"},
      {".git/config", "a hidden name"},
      {".tessarin-files", "a hidden name"},
      {std::string("a\0b.yaml", 8), "the path holds a NUL character"},
      {std::string(256, 'x'), "a name in the path is too long"},
      {std::string(600, 'x') + "/" + std::string(600, 'y'), "the path is too long"},
  };
  for (const auto& c : cases) EXPECT_EQ(relative_path_fault(c.path), c.fault) << c.path;
}

TEST_F(FolderFilesTest, WritesCreateFoldersAndAReadGivesTheSameFilesBack) {
  auto written = write_folder_files(root_, {{"project.yaml", "name: Orders\n"},
                                            {"Orders/Create.request.yaml", "method: POST\n"},
                                            {"Orders/Empty/folder.yaml", "name: Empty\n"}});
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(written.value().written,
            (std::vector<std::string>{"project.yaml", "Orders/Create.request.yaml",
                                      "Orders/Empty/folder.yaml"}));
  // The manifest is hidden, so reads leave it out.
  EXPECT_EQ(listing(),
            "Orders/Create.request.yaml=method: POST\n"
            "Orders/Empty/folder.yaml=name: Empty\n"
            "project.yaml=name: Orders\n");
  EXPECT_EQ(read(base_ / "project" / kFolderManifest),
            "# Files written here by Tessarin's \"Save as folder\"; a later save removes those it "
            "no longer needs.\n"
            "Orders/Create.request.yaml\nOrders/Empty/folder.yaml\nproject.yaml\n");
  // Masking with perms::all drops special bits, leaving only the mode the write chose.
  EXPECT_EQ(fs::status(base_ / "project" / "project.yaml").permissions() & fs::perms::all,
            fs::perms(0644));
}

TEST_F(FolderFilesTest, ASecondWriteTouchesOnlyWhatChangedAndRemovesOnlyWhatItWrote) {
  ASSERT_TRUE(write_folder_files(root_, {{"project.yaml", "name: Orders\n"},
                                         {"Get.request.yaml", "method: GET\n"},
                                         {"Old/Gone.request.yaml", "method: PUT\n"},
                                         {"Kept/folder.yaml", "name: Kept\n"}}));
  put(base_ / "project" / "README.md", "by hand\n");
  put(base_ / "project" / "Kept" / "notes.txt", "by hand\n");
  struct stat before {};
  ASSERT_EQ(::stat((base_ / "project" / "project.yaml").c_str(), &before), 0);

  // Only Get.request.yaml changes, the two identical files count as unchanged, and
  // Old/Gone.request.yaml, listed in the manifest but no longer given, is removed.
  auto second = write_folder_files(root_, {{"project.yaml", "name: Orders\n"},
                                           {"Get.request.yaml", "method: GET\nurl: /x\n"},
                                           {"Kept/folder.yaml", "name: Kept\n"}});
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(second.value().written, std::vector<std::string>{"Get.request.yaml"});
  EXPECT_EQ(second.value().unchanged, 2u);
  EXPECT_EQ(second.value().removed, std::vector<std::string>{"Old/Gone.request.yaml"});
  // The unchanged file is the same file, not a copy renamed over it.
  struct stat after {};
  ASSERT_EQ(::stat((base_ / "project" / "project.yaml").c_str(), &after), 0);
  // An equal inode shows the unchanged file was not written at all.
  EXPECT_EQ(after.st_ino, before.st_ino);
  // The folder the removal emptied goes; files written by hand stay.
  EXPECT_FALSE(fs::exists(base_ / "project" / "Old"));
  EXPECT_EQ(listing(),
            "Get.request.yaml=method: GET\nurl: /x\n"
            "Kept/folder.yaml=name: Kept\n"
            "Kept/notes.txt=by hand\n"
            "README.md=by hand\n"
            "project.yaml=name: Orders\n");
}

TEST_F(FolderFilesTest, NothingOutsideTheFolderIsWrittenOrRemoved) {
  put(base_ / "outside" / "victim.yaml", "keep me\n");
  fs::create_directory_symlink(base_ / "outside", base_ / "project" / "Linked");
  // A manifest crafted to name files outside the folder, or through the link.
  put(base_ / "project" / kFolderManifest, "../outside/victim.yaml\n/tmp/x\nLinked/victim.yaml\n");

  struct Case {
    std::string path;
    std::string error;
  };
  const Case refused[] = {
      {"../outside/victim.yaml",
       "cannot write ../outside/victim.yaml: the path leads out of the folder"},
      {"Linked/victim.yaml", "cannot write Linked/victim.yaml: a symbolic link is in the way"},
      {"/tmp/x.yaml", "cannot write /tmp/x.yaml: an absolute path"},
  };
  for (const auto& c : refused) {
    // The whole write fails before anything is written, the good file included.
    auto write = write_folder_files(root_, {{"good.yaml", "x\n"}, {c.path, "pwned\n"}});
    ASSERT_FALSE(write) << c.path;
    EXPECT_EQ(write.error(), c.error);
    EXPECT_FALSE(fs::exists(base_ / "project" / "good.yaml"));
  }
  // A path given twice fails the write, whichever text would win.
  auto dup = write_folder_files(root_, {{"a.yaml", "1"}, {"a.yaml", "2"}});
  ASSERT_FALSE(dup);
  EXPECT_EQ(dup.error(), "cannot write a.yaml: given twice");

  auto ok = write_folder_files(root_, {{"good.yaml", "x\n"}});
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_TRUE(ok.value().removed.empty());
  EXPECT_EQ(read(base_ / "outside" / "victim.yaml"), "keep me\n");
  EXPECT_TRUE(fs::is_symlink(base_ / "project" / "Linked"));
}

TEST_F(FolderFilesTest, AReadSkipsLinksHiddenEntriesAndFilesThatAreNotText) {
  put(base_ / "outside" / "secret.yaml", "token: abc\n");
  fs::create_symlink(base_ / "outside" / "secret.yaml", base_ / "project" / "link.yaml");
  fs::create_directory_symlink(base_ / "outside", base_ / "project" / "Linked");
  put(base_ / "project" / ".git" / "config.yaml", "[core]\n");
  put(base_ / "project" / "bad.yaml", std::string("\xff\xfe", 2));
  put(base_ / "project" / "ok.yaml", "a: 1\n");
  put(base_ / "project" / "README.md", "notes\n");
  // A FIFO tests a non-regular file; opening it to read could block, so the read must skip it
  // unopened.
  ASSERT_EQ(::mkfifo((base_ / "project" / "pipe.yaml").c_str(), 0600), 0);

  auto read = read_folder_files(root_, ".yaml");
  ASSERT_TRUE(read) << read.error();
  ASSERT_EQ(read.value().files.size(), 1u);
  EXPECT_EQ(read.value().files[0].path, "ok.yaml");
  std::string skipped;
  for (const auto& file : read.value().skipped) skipped += file.path + ": " + file.reason + "\n";
  // Hidden .git is left out without a skip entry, while links, non-UTF-8 files and the FIFO are
  // reported, in path order.
  EXPECT_EQ(skipped,
            "Linked: a symbolic link, not followed\n"
            "bad.yaml: not UTF-8 text\n"
            "link.yaml: a symbolic link, not followed\n"
            "pipe.yaml: not a regular file\n");

  auto missing = read_folder_files((base_ / "nowhere").string(), "");
  ASSERT_FALSE(missing);
  // A missing root fails the whole read, and the error carries the system's message.
  EXPECT_EQ(missing.error(),
            "could not read " + (base_ / "nowhere").string() + ": No such file or directory");
}

}  // namespace
}  // namespace tessarin::files

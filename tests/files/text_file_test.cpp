#include "files/text_file.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tessarin::files {
namespace {

namespace fs = std::filesystem;

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tessarin-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string put(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return (dir_ / name).string();
  }
  std::string at(const std::string& name) const { return (dir_ / name).string(); }
  std::string contents(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(dir_)) out.push_back(entry.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path dir_;
};

TEST_F(TextFileTest, ReadingGivesTheBytesOrANamedReason) {
  const std::string bytes = std::string("{\"a\": \"\xc3\xa9\"}\n") + std::string(1, '\0') + "end";
  put("project.json", bytes);
  put("exact.txt", std::string(1024, 'x'));
  put("large.txt", std::string(1025, 'x'));
  fs::create_directory(dir_ / "folder");
  struct Case {
    std::string path;
    std::string error;  // empty: read
    std::string text;
  };
  const Case cases[] = {
      {at("project.json"), "", bytes},
      {at("exact.txt"), "", std::string(1024, 'x')},
      {at("large.txt"), "could not read " + at("large.txt") + ": the file is larger than 0 MB", ""},
      {at("missing.json"), "could not read " + at("missing.json") + ": No such file or directory",
       ""},
      {at("folder"), "could not read " + at("folder") + ": not a regular file", ""},
      {"relative.json", "could not read relative.json: not an absolute path", ""},
  };
  for (const auto& c : cases) {
    auto text = read_text_file(c.path, 1024);
    if (c.error.empty()) {
      ASSERT_TRUE(text) << c.path << ": " << text.error();
      EXPECT_EQ(text.value(), c.text);
    } else {
      ASSERT_FALSE(text) << c.path;
      EXPECT_EQ(text.error(), c.error);
    }
  }
}

TEST_F(TextFileTest, TheDefaultCapIsSixtyFourMegabytes) {
  const std::string path = put("big.yaml", "");
  fs::resize_file(path, kMaxTextFileBytes + 1);
  auto text = read_text_file(path);
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error(), "could not read " + path + ": the file is larger than 64 MB");
}

TEST_F(TextFileTest, WritingReplacesTheWholeFileAndLeavesNoTemporaryBehind) {
  put("export.json", std::string(5000, 'o'));
  auto written = write_text_file("{\"format\": 1}", at("export.json"));
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(written.value(), 13u);
  EXPECT_EQ(contents("export.json"), "{\"format\": 1}");
  EXPECT_EQ(fs::status(at("export.json")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
  EXPECT_EQ(names(), std::vector<std::string>{"export.json"});
}

TEST_F(TextFileTest, LargeWritesKeepEveryByteInOrder) {
  // Around and past the size a write is staged in, so a part's edge shows if it slips.
  for (std::size_t size : {std::size_t{262143}, std::size_t{262144}, std::size_t{262145},
                           std::size_t{3 * 262144 + 7}}) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131) ^ (i >> 12));
    auto written = write_text_file(bytes, at("large.bin"));
    ASSERT_TRUE(written) << size << ": " << written.error();
    EXPECT_EQ(written.value(), size);
    EXPECT_TRUE(contents("large.bin") == bytes) << size;
  }
}

TEST_F(TextFileTest, AFailedWriteNamesThePathAndCreatesNothing) {
  const std::string inside_missing = at("no-such-folder/export.json");
  auto written = write_text_file("{}", inside_missing);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "could not write " + inside_missing + ": No such file or directory");

  // A folder under the chosen name is never replaced by the file.
  fs::create_directory(dir_ / "taken");
  put("taken/keep.txt", "kept");
  written = write_text_file("{}", at("taken"));
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "could not write " + at("taken") + ": Is a directory");
  EXPECT_EQ(contents("taken/keep.txt"), "kept");
  EXPECT_EQ(names(), std::vector<std::string>{"taken"});
}

}  // namespace
}  // namespace tessarin::files

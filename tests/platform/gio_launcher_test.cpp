/*
 * Tests that GioLauncher hands an address to the default handler and reports a failure as text.
 * Before GoogleTest starts, main builds private XDG folders holding a shell script that records
 * its argument count and arguments, a desktop entry that runs it for https, and a mimeapps list
 * that makes it the default. The system XDG folders point at paths that are never created. The
 * script writes a temporary file and renames it, so wait_for_received cannot read a half-written
 * answer. The folders are removed once all tests have run.
 */
#include "platform/common/gio_launcher.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// GIO reads the XDG folders once per process, so they are set up before any test runs:
// a handler of our own for https addresses, and nothing else (no system handlers either).
fs::path g_root;

void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

void set_up_handler_folders() {
  // mkdtemp fills in the X's in place, so the pattern must be a writable array rather than a
  // string literal.
  char pattern[] = "/tmp/tessarin-opener-XXXXXX";
  g_root = mkdtemp(pattern);
  fs::path script = g_root / "bin/record-url";
  // The script prints $# and then each argument on its own line, so the test can check that the
  // address arrived as exactly one argument.
  write(script, "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"" +
                    (g_root / "received").string() + ".tmp\"\nmv \"" +
                    (g_root / "received").string() + ".tmp\" \"" + (g_root / "received").string() +
                    "\"\n");
  // Without the execute bits the desktop entry could not run the script.
  chmod(script.c_str(), 0755);
  // %u passes a single address to Exec, and the MimeType line lets this entry serve
  // x-scheme-handler/https.
  write(g_root / "data/applications/tessarin-test-opener.desktop",
        "[Desktop Entry]\nType=Application\nName=Test opener\nExec=" + script.string() +
            " %u\nMimeType=x-scheme-handler/https;\nNoDisplay=true\n");
  write(g_root / "config/mimeapps.list",
        "[Default Applications]\nx-scheme-handler/https=tessarin-test-opener.desktop\n");
  setenv("XDG_DATA_HOME", (g_root / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (g_root / "config").c_str(), 1);
  // These folders are never created, so no handler installed on the machine can be chosen instead
  // of the test's own.
  setenv("XDG_DATA_DIRS", (g_root / "system-data").c_str(), 1);
  setenv("XDG_CONFIG_DIRS", (g_root / "system-config").c_str(), 1);
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

std::string wait_for_received() {
  fs::path received = g_root / "received";
  // Polls 500 times at 10 ms, about five seconds. If the file never appears, the ifstream reads
  // nothing and an empty string is returned, so the checks below fail.
  for (int i = 0; i < 500 && !fs::exists(received); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::ifstream in(received);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(GioLauncher, HandsAPermittedAddressToTheDefaultHandlerAsOneArgument) {
  tessarin::platform::GioLauncher launcher;
  // The space, the shell substitution and the fragment must all reach the script inside one
  // argument, with $(...) kept as text.
  const std::string url = "https://example.org/a b?q=1&r=$(touch /tmp/pwned)#frag";
  EXPECT_EQ(launcher.launch(url), "");
  std::string received = wait_for_received();
  std::istringstream lines(received);
  std::string count, argument;
  std::getline(lines, count);
  std::getline(lines, argument);
  EXPECT_EQ(count, "1");
  // Only substrings are compared, so the check still holds if the handler receives the space in
  // another form.
  EXPECT_NE(argument.find("example.org/a"), std::string::npos);
  EXPECT_NE(argument.find("$(touch /tmp/pwned)"), std::string::npos);
}

TEST(GioLauncher, AnswersAClearTextWhenNoHandlerIsRegistered) {
  tessarin::platform::GioLauncher launcher;
  // Nothing in the private folders handles mailto, so the answer is the fixed prefix followed by a
  // reason.
  std::string failure = launcher.launch("mailto:someone@example.org");
  EXPECT_TRUE(failure.starts_with("could not open mailto:someone@example.org: ")) << failure;
  // And the launcher still works afterwards.
  EXPECT_EQ(launcher.launch("mailto:other@example.org").empty(), false);
}

}  // namespace

int main(int argc, char** argv) {
  set_up_handler_folders();
  testing::InitGoogleTest(&argc, argv);
  int result = RUN_ALL_TESTS();
  fs::remove_all(g_root);
  return result;
}

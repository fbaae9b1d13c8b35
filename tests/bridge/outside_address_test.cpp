/*
 * Tests outside_address, which decides whether a page's address may be handed to the system and in
 * what form. The cases expect only http and https addresses with a host, and mailto, to pass,
 * rewritten in normalized form; control characters anywhere refuse the whole address, and
 * attachment fields of mailto are dropped however their name is spelled. Each refusal reads "Not
 * allowed to open url " followed by the input as given.
 */
#include "bridge/outside_address.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarin::bridge {
namespace {

using namespace std::string_literals;

struct Case {
  std::string url;
  // An empty handed_over means the case expects a refusal.
  std::string handed_over;  // empty: refused
};

TEST(OutsideAddress, OnlyParsedWebAndMailAddressesGoOutWrittenAnew) {
  const std::vector<Case> cases = {
      {"https://example.org/docs", "https://example.org/docs"},
      {"HTTP://Example.ORG", "http://example.org/"},
      {"https://example.org/a b?q=1 2#f", "https://example.org/a%20b?q=1%202#f"},
      {"https://user:pw@example.org:8443/x", "https://user:pw@example.org:8443/x"},
      {"mailto:someone@example.org?subject=Hi", "mailto:someone@example.org?subject=Hi"},
      // Newlines would be dropped by the parser; here they refuse the whole address.
      {"http://x\n--new-window", ""},
      {"http://x\r\n--new-window", ""},
      {"http://x\t-y", ""},
      {"http://x\0file:///etc"s, ""},
      {"http://x\x7f", ""},
      {"http://", ""},
      {"https://", ""},
      {"http:///path", "http://path/"},
      {"http://:80/", ""},
      {"not a url", ""},
      {"", ""},
      {"//example.org", ""},
      {"tel:+34123", ""},
      {"file:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"data:text/html,<script>1</script>", ""},
      {"blob:http://127.0.0.1/uuid", ""},
      {"ftp://example.org", ""},
      {"x-scheme-handler:http://example.org", ""},
      // Attachments are dropped, however the name is written; other fields stay in order.
      {"mailto:a@b?attach=/etc/passwd", "mailto:a@b"},
      {"mailto:a@b?subject=s&Attachment=%2Fetc%2Fshadow&body=b", "mailto:a@b?subject=s&body=b"},
      {"mailto:a@b?%61ttach=/etc/passwd&attachments=/x", "mailto:a@b"},
      {"mailto:a@b?attach%20=/etc/passwd&cc=c@d", "mailto:a@b?cc=c@d"},
      {"mailto:a@b?attachmentx=1", "mailto:a@b?attachmentx=1"},
  };
  for (const Case& c : cases) {
    // PrintToString shows control characters in escaped form, so the trace of a failing case stays
    // readable.
    SCOPED_TRACE(testing::PrintToString(c.url));
    auto address = outside_address(c.url);
    if (c.handed_over.empty()) {
      // An unexpected success prints the address it produced.
      ASSERT_FALSE(address.ok()) << address.value();
      EXPECT_EQ(address.error(), "Not allowed to open url " + c.url);
    } else {
      ASSERT_TRUE(address.ok()) << address.error();
      EXPECT_EQ(address.value(), c.handed_over);
    }
  }
}

}  // namespace
}  // namespace tessarin::bridge

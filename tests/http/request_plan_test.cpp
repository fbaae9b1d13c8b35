// Turning the caller's arguments into a request: errors, credentials and header fields.
#include <gtest/gtest.h>

#include "http/request_plan.hpp"

namespace tessarin::http {
namespace {

using Headers = std::map<std::string, std::string>;

Result<RequestPlan> plan(const std::string& url,
                         const std::optional<Headers>& headers = Headers{}) {
  return plan_request("GET", url, headers, std::nullopt);
}

TEST(RequestPlan, UrlFailuresNameTheNormalisedUrlOnlyWhenItParsed) {
  const std::pair<const char*, const char*> cases[] = {
      {"example.com/x", "builder error"},
      {"http://exa mple.com/", "builder error"},
      {"", "builder error"},
      {"localhost:8080/x", "builder error for url (localhost:8080/x)"},
      {"ftp://Example.com/a/../f", "builder error for url (ftp://example.com/f)"},
      {"file:///etc/passwd", "builder error for url (file:///etc/passwd)"},
      {"mailto:a@b", "builder error for url (mailto:a@b)"},
      // Credentials never appear in a failure text.
      {"ftp://user:secret@host/", "builder error for url (ftp://host/)"},
  };
  for (const auto& [url, error] : cases) {
    auto result = plan(url);
    ASSERT_FALSE(result.ok()) << url;
    EXPECT_EQ(result.error(), error) << url;
  }
}

TEST(RequestPlan, CredentialsMoveIntoABasicAuthorizationField) {
  auto result = plan("http://Aladdin:open%20sesame@Example.com/p?q");
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value().url.href(), "http://example.com/p?q");
  ASSERT_FALSE(result.value().headers.empty());
  EXPECT_EQ(result.value().headers[0], (std::pair<std::string, std::string>{
                                           "authorization", "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ=="}));
  auto user_only = plan("http://user@h/");
  ASSERT_TRUE(user_only.ok());
  EXPECT_EQ(user_only.value().headers[0].second, "Basic " + base64("user:"));
}

TEST(RequestPlan, HeaderNamesAreLowerCasedAppendedAndAcceptIsAddedWhenMissing) {
  auto result = plan("http://h/", Headers{{"X-One", "1"}, {"x-one", "2"}, {"Content-Type", "a/b"}});
  ASSERT_TRUE(result.ok());
  HeaderList expected{{"content-type", "a/b"}, {"x-one", "1"}, {"x-one", "2"}, {"accept", "*/*"}};
  EXPECT_EQ(result.value().headers, expected);

  auto own_accept = plan("http://h/", Headers{{"ACCEPT", "text/html"}});
  ASSERT_TRUE(own_accept.ok());
  EXPECT_EQ(own_accept.value().headers, (HeaderList{{"accept", "text/html"}}));

  auto none = plan("http://h/", std::nullopt);
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(none.value().headers, (HeaderList{{"accept", "*/*"}}));
}

TEST(RequestPlan, InvalidHeaderFieldsAreBuilderErrors) {
  const Headers invalid[] = {
      {{"x", "a\nb"}},      {{"x", "a\rb"}},     {{"x", std::string("a\0b", 3)}},
      {{"x", "a\x7f"}},     {{"bad name", "v"}}, {{"", "v"}},
      {{"n\xC3\xA9", "v"}}, {{"a:b", "v"}},
  };
  for (const auto& headers : invalid) {
    auto result = plan("http://h/", headers);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "builder error");
  }
  auto allowed = plan("http://h/", Headers{{"x", "tab\there caf\xC3\xA9"}, {"y", ""}});
  EXPECT_TRUE(allowed.ok());
}

TEST(RequestPlan, Base64MatchesTheStandardAlphabetAndPadding) {
  EXPECT_EQ(base64(""), "");
  EXPECT_EQ(base64("f"), "Zg==");
  EXPECT_EQ(base64("fo"), "Zm8=");
  EXPECT_EQ(base64("foo"), "Zm9v");
  EXPECT_EQ(base64("\xFF\xFE\xFD"), "//79");
}

}  // namespace
}  // namespace tessarin::http

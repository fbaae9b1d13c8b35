/*
 * Checks serving UI assets from a table of Brotli-compressed entries keyed by path. `FixtureTable`
 * compresses a few small files and builds an `AssetTable` over them in key order, the shape of the
 * real table. `AssetHandler::serve` maps a URL under the origin to a key and answers the
 * decompressed body with its content type and allowed origin. Unknown, malformed or foreign paths
 * fall back to /index.html. Further tests cover `request_path` decoding, `content_type_for`
 * sniffing, and the table embedded in the build.
 */
#include "assets/asset_handler.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "assets/content_type.hpp"

namespace tessarin::assets {
namespace {

constexpr std::string_view kOrigin = "tessarin://localhost";
const std::string kIndex = "<!doctype html><html><body><div id=\"root\"></div></body></html>";
// These bytes are sniffed as PNG whatever the file's extension, as the `ContentType` test shows.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "pixels";
const std::string kScript = "console.log('ui');";

// A small table with the shapes the real one has, compressed the same way.
class FixtureTable {
 public:
  FixtureTable() {
    add("/assets/index-abc123.js", kScript);
    add("/docs/index.html", "<html><body>docs</body></html>");
    add("/icon.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>");
    add("/index.html", kIndex);
    add("/logo_tessarin.png", kPng);
    add("/my file.txt", "plain words");
    add("/notes.json", "{\"a\":1}");
    // Entries are built only after every add. They come out sorted because `packed_` is a
    // `std::map`. Each entry points into a string held by `packed_`, so the fixture must outlive
    // the table.
    for (auto& [key, packed] : packed_) {
      entries_.push_back({key, reinterpret_cast<const unsigned char*>(packed.first.data()),
                          packed.first.size(), packed.second});
    }
  }
  const AssetTable& table() {
    table_.emplace(entries_);
    return *table_;
  }

 private:
  void add(const std::string& key, const std::string& bytes) {
    // The buffer is sized by Brotli's worst-case bound plus some slack. `size` goes in as the
    // capacity and comes back as the compressed length, which the resize then keeps.
    std::string out(BrotliEncoderMaxCompressedSize(bytes.size()) + 16, '\0');
    std::size_t size = out.size();
    BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                          reinterpret_cast<const uint8_t*>(bytes.data()), &size,
                          reinterpret_cast<uint8_t*>(out.data()));
    out.resize(size);
    // Keeps the compressed bytes together with the original size, which becomes the entry's
    // `original` field.
    packed_[key] = {out, bytes.size()};
  }
  std::map<std::string, std::pair<std::string, std::size_t>> packed_;  // sorted by key
  std::vector<AssetEntry> entries_;
  std::optional<AssetTable> table_;
};

struct ServeCase {
  std::string url;
  std::string key;
  std::string content_type;
};

TEST(AssetHandler, AnswersEveryRequestFromTheTableWithTheRightType) {
  FixtureTable fixture;
  AssetHandler handler(fixture.table());
  const std::string o(kOrigin);
  // The query, fragment and trailing slash are dropped, "%20" is decoded, and a backslash counts
  // as a slash. "/.." at the root stays at the root. ".." below the root falls back to index
  // rather than resolving to the logo. "/docs" finds its index.html. A NUL, broken escapes,
  // invalid UTF-8 and a foreign origin all fall back to index.
  const std::vector<ServeCase> cases = {
      {o, "/index.html", "text/html"},
      {o + "/", "/index.html", "text/html"},
      {o + "/index.html", "/index.html", "text/html"},
      {o + "/assets/index-abc123.js?v=3#top", "/assets/index-abc123.js", "text/javascript"},
      {o + "/assets/index-abc123.js/", "/assets/index-abc123.js", "text/javascript"},
      {o + "/settings/profile", "/index.html", "text/html"},
      {o + "/missing.png", "/index.html", "text/html"},
      {o + "/logo_tessarin.png", "/logo_tessarin.png", "image/png"},
      {o + "/my%20file.txt", "/my file.txt", "text/plain"},
      {o + "/assets\\index-abc123.js", "/assets/index-abc123.js", "text/javascript"},
      {o + "/../index.html", "/index.html", "text/html"},
      {o + "/assets/../logo_tessarin.png", "/index.html", "text/html"},
      {o + "/docs", "/docs/index.html", "text/html"},
      {o + "/index", "/index.html", "text/html"},
      {o + "/icon.svg", "/icon.svg", "image/svg+xml"},
      {o + "/notes.json", "/notes.json", "application/json"},
      {o + "/%00", "/index.html", "text/html"},
      {o + "/%zz%4", "/index.html", "text/html"},
      {o + "/%ff%fe.png", "/index.html", "text/html"},
      {"http://elsewhere.example/logo_tessarin.png", "/index.html", "text/html"},
  };
  for (const ServeCase& c : cases) {
    SCOPED_TRACE(c.url);
    AssetResponse r = handler.serve(c.url, kOrigin);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.key, c.key);
    EXPECT_EQ(r.content_type, c.content_type);
    // The allowed origin is the origin that was passed in.
    EXPECT_EQ(r.allow_origin, kOrigin);
  }
  // The body is the decompressed original, and a fallback answers index's bytes.
  EXPECT_EQ(handler.serve(o + "/logo_tessarin.png", kOrigin).body, kPng);
  EXPECT_EQ(handler.serve(o + "/missing.png", kOrigin).body, kIndex);
  EXPECT_EQ(handler.serve(o + "/assets/index-abc123.js?x=1", kOrigin).body, kScript);
}

TEST(AssetHandler, DecodesPathsToValidUtf8) {
  struct Case {
    std::string url;
    std::string path;
  };
  // The leading slash is dropped and a bare origin gives "index.html". A trailing slash is dropped
  // too. An invalid byte becomes U+FFFD, a lone "%" stays as it is, and "//" gives an empty path.
  const std::vector<Case> cases = {
      {"tessarin://localhost", "index.html"},      {"tessarin://localhost/a%20b/", "a b"},
      {"tessarin://localhost/%C3%A9", "\xC3\xA9"}, {"tessarin://localhost/%FF", "\xEF\xBF\xBD"},
      {"tessarin://localhost/100%", "100%"},       {"tessarin://localhost//", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(request_path(c.url, kOrigin), c.path);
  }
}

TEST(ContentType, SniffsBeforeTheExtensionExceptForSvg) {
  struct Case {
    std::string path;
    std::string bytes;
    std::string type;
  };
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8);
  // What the bytes look like wins over the extension. PNG bytes in a .txt file are PNG. HTML tags
  // with leading spaces or upper case are HTML. Only .svg keeps its type despite HTML content. A
  // missing or unknown extension gives text/html. "<a" in a .txt stays text/plain.
  const std::vector<Case> cases = {
      {"picture.txt", png, "image/png"},
      {"page.js", "  <!DOCTYPE html><html></html>", "text/html"},
      {"page.css", "<DIV>x</div>", "text/html"},
      {"style.css", "body{}", "text/css"},
      {"a.less", "x", "text/css"},
      {"a.csv", "1,2", "text/csv"},
      {"a.ico", "x", "image/vnd.microsoft.icon"},
      {"a.mjs", "x", "text/javascript"},
      {"a.jsonld", "{}", "application/ld+json"},
      {"a.mp4", "x", "video/mp4"},
      {"a.rtf", "x", "application/rtf"},
      {"a.bin", "x", "application/octet-stream"},
      {"icon.svg", "<html><svg/></html>", "image/svg+xml"},
      {"noextension", "plain", "text/html"},
      {"a.unknown", "plain", "text/html"},
      {"a.txt", "<a", "text/plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(content_type_for(c.path, c.bytes), c.type);
  }
}

TEST(EmbeddedTable, HoldsTheUiDocumentAndDecompressesEveryEntry) {
  // The embedded table must hold the UI document, the splash screen and the logo.
  const AssetTable& table = AssetTable::embedded();
  ASSERT_NE(table.find("/index.html"), nullptr);
  ASSERT_NE(table.find("/splashscreen.html"), nullptr);
  ASSERT_NE(table.find("/logo_tessarin.png"), nullptr);
  for (const AssetEntry& entry : table.entries()) {
    SCOPED_TRACE(std::string(entry.key));
    auto bytes = decompress(entry);
    ASSERT_TRUE(bytes.has_value());
    // Each entry must decompress to exactly its recorded original size.
    EXPECT_EQ(bytes->size(), entry.original);
  }
  AssetHandler handler(table);
  AssetResponse logo = handler.serve("tessarin://localhost/logo_tessarin.png", kOrigin);
  EXPECT_EQ(logo.content_type, "image/png");
  AssetResponse index = handler.serve("tessarin://localhost/", kOrigin);
  // The served index holds the root element and a module script.
  EXPECT_NE(index.body.find("<div id=\"root\"></div>"), std::string::npos);
  EXPECT_NE(index.body.find("type=\"module\""), std::string::npos);
}

}  // namespace
}  // namespace tessarin::assets

// HTTPS against nghttpd (HTTP/2 only) with certificates made by openssl for each run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "http/http_service.hpp"
#include "support/call.hpp"
#include "support/process.hpp"

namespace tessarin::http {
namespace {

using testing::args;
using testing::call;
using testing::ChildProcess;
using testing::TempDir;

// A test CA and server certificates signed by it (or by themselves), made with the openssl CLI.
class Certificates {
 public:
  explicit Certificates(std::filesystem::path dir, std::string openssl)
      : dir_(std::move(dir)), openssl_(std::move(openssl)) {
    ok_ = run({openssl_,
               "req",
               "-x509",
               "-newkey",
               "ec",
               "-pkeyopt",
               "ec_paramgen_curve:prime256v1",
               "-nodes",
               "-keyout",
               path("ca.key"),
               "-out",
               path("ca.pem"),
               "-days",
               "2",
               "-subj",
               "/CN=Tessarin Test CA",
               "-addext",
               "basicConstraints=critical,CA:TRUE",
               "-addext",
               "keyUsage=critical,keyCertSign,cRLSign"});
  }
  bool ok() const { return ok_; }
  std::string ca() const { return path("ca.pem"); }

  // Writes {name}.key and {name}.pem; `signed_by_ca` false makes it self-signed.
  bool issue(const std::string& name, const std::string& alt_names, const std::string& usage,
             bool signed_by_ca = true) {
    testing::write_file(dir_ / (name + ".ext"), "subjectAltName=" + alt_names +
                                                    "\nextendedKeyUsage=" + usage +
                                                    "\nbasicConstraints=CA:FALSE\n");
    if (!signed_by_ca) {
      return run({openssl_, "req", "-x509", "-newkey", "ec", "-pkeyopt",
                  "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", path(name + ".key"), "-out",
                  path(name + ".pem"), "-days", "2", "-subj", "/CN=localhost", "-addext",
                  "subjectAltName=" + alt_names});
    }
    return run({openssl_, "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                "-nodes", "-keyout", path(name + ".key"), "-out", path(name + ".csr"), "-subj",
                "/CN=localhost"}) &&
           run({openssl_, "x509", "-req", "-in", path(name + ".csr"), "-CA", path("ca.pem"),
                "-CAkey", path("ca.key"), "-CAcreateserial", "-out", path(name + ".pem"), "-days",
                "2", "-extfile", path(name + ".ext")});
  }
  std::string path(const std::string& file) const { return (dir_ / file).string(); }

 private:
  bool run(const std::vector<std::string>& argv) {
    return testing::run(argv, (dir_ / "openssl.log").string());
  }
  std::filesystem::path dir_;
  std::string openssl_;
  bool ok_ = false;
};

class Https : public ::testing::Test {
 protected:
  void SetUp() override {
    nghttpd_ = testing::find_program("nghttpd");
    std::string openssl = testing::find_program("openssl");
    if (nghttpd_.empty() || openssl.empty()) {
      GTEST_SKIP() << "nghttpd (nghttp2-server) or openssl is not installed";
    }
    certificates_ = std::make_unique<Certificates>(dir_.path(), openssl);
    ASSERT_TRUE(certificates_->ok()) << "openssl could not make the test CA";
    std::filesystem::create_directory(dir_.path() / "www");
    testing::write_file(dir_.path() / "www" / "hello.txt", "hello over h2");
  }

  // Starts nghttpd with the named certificate; returns the base URL. A verbose server logs every
  // frame it receives to {certificate}-frames.log.
  std::string serve(const std::string& certificate, bool verbose = false) {
    std::uint16_t port = testing::free_port();
    std::vector<std::string> argv{nghttpd_,
                                  "-a",
                                  "127.0.0.1",
                                  "--echo-upload",
                                  "-d",
                                  (dir_.path() / "www").string(),
                                  std::to_string(port),
                                  certificates_->path(certificate + ".key"),
                                  certificates_->path(certificate + ".pem")};
    if (verbose) argv.insert(argv.begin() + 1, "-v");
    servers_.push_back(std::make_unique<ChildProcess>(
        argv, certificates_->path(verbose ? certificate + "-frames.log" : "nghttpd.log")));
    EXPECT_TRUE(testing::wait_for_port(port)) << "nghttpd did not start";
    return "https://localhost:" + std::to_string(port);
  }

  TempDir dir_;
  std::string nghttpd_;
  std::unique_ptr<Certificates> certificates_;
  std::vector<std::unique_ptr<ChildProcess>> servers_;
};

TEST_F(Https, Http2IsUsedWhenTheServerSelectsItAndTheChainIsVerified) {
  ASSERT_TRUE(certificates_->issue("good", "DNS:localhost,IP:127.0.0.1", "serverAuth"));
  std::string base = serve("good");
  HttpService service{HttpOptions{certificates_->ca()}};

  // nghttpd speaks nothing but HTTP/2, so any answer at all proves the protocol.
  auto get = call(service, args("get", base + "/hello.txt"));
  ASSERT_TRUE(get.ok()) << get.error();
  EXPECT_EQ(get.value()["status"], 200);
  EXPECT_EQ(get.value()["body"], "hello over h2");
  EXPECT_EQ(get.value()["headers"]["content-length"], "13");
  EXPECT_EQ(get.value()["http_version"], "HTTP/2");
  EXPECT_EQ(get.value()["remote_address"], "127.0.0.1:" + base.substr(base.rfind(':') + 1));
  const Json& timings = get.value()["timings"];
  EXPECT_GT(timings["tls"].get<double>(), 0.0) << "the handshake is its own phase";
  EXPECT_GE(timings["total"].get<double>(),
            timings["dns"].get<double>() + timings["connect"].get<double>() +
                timings["tls"].get<double>() + timings["wait"].get<double>());
  const Json& fields = get.value()["header_list"];
  EXPECT_NE(std::find(fields.begin(), fields.end(), Json::array({"content-length", "13"})),
            fields.end())
      << fields.dump();

  auto post = call(service, args("POST", base + "/echo", Json::object(), "sent \xC3\xA9"));
  ASSERT_TRUE(post.ok()) << post.error();
  EXPECT_EQ(post.value()["body"], "sent \xC3\xA9");

  auto missing = call(service, args("GET", base + "/nothing-here"));
  ASSERT_TRUE(missing.ok());
  EXPECT_EQ(missing.value()["status"], 404);
  EXPECT_EQ(missing.value()["status_text"], "Not Found");
}

TEST_F(Https, CertificatesThatDoNotProveTheServerFailTheCall) {
  struct Case {
    const char* name;
    const char* alt_names;
    const char* usage;
    bool signed_by_ca;
  };
  const Case cases[] = {
      {"wrong-host", "DNS:other.example", "serverAuth", true},
      {"self-signed", "DNS:localhost,IP:127.0.0.1", "serverAuth", false},
      {"client-only", "DNS:localhost,IP:127.0.0.1", "clientAuth", true},
  };
  HttpService service{HttpOptions{certificates_->ca()}};
  for (const auto& c : cases) {
    ASSERT_TRUE(certificates_->issue(c.name, c.alt_names, c.usage, c.signed_by_ca)) << c.name;
    std::string url = serve(c.name) + "/hello.txt";
    auto result = call(service, args("GET", url));
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_EQ(result.error(), "error sending request for url (" + url + ")") << c.name;
  }
}

TEST_F(Https, VerificationTurnedOffAcceptsAWrongHostAndAFileBodyGoesOverHttp2) {
  ASSERT_TRUE(certificates_->issue("wrong-host", "DNS:other.example", "serverAuth"));
  std::string base = serve("wrong-host");
  testing::write_file(dir_.path() / "upload.txt", "file over h2");
  HttpService service{HttpOptions{certificates_->ca()}};
  Json unverified = args("PUT", base + "/echo");
  unverified["options"] = Json{{"verify_tls", false}};
  unverified["body_file"] = (dir_.path() / "upload.txt").string();
  auto result = call(service, unverified);
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value()["body"], "file over h2");

  unverified["options"]["verify_tls"] = true;
  auto verified = call(service, unverified);
  ASSERT_FALSE(verified.ok());
  EXPECT_EQ(verified.error(), "error sending request for url (" + base + "/echo)");
}

TEST_F(Https, AServerThatGoesAwayDuringAnUploadFailsTheCall) {
  ASSERT_TRUE(certificates_->issue("good", "DNS:localhost,IP:127.0.0.1", "serverAuth"));
  std::string url = serve("good", true) + "/upload";
  HttpService service{HttpOptions{certificates_->ca()}};
  // The server goes once it has received the first frame of the body. Under a sanitizer the
  // client takes many seconds to prepare 256 MiB, hence the long limits.
  bool body_arrived = false;
  std::thread stop_server([this, &body_arrived] {
    body_arrived =
        testing::wait_for_text(certificates_->path("good-frames.log"), "recv DATA frame", 120000);
    servers_.back().reset();
  });
  auto result = call(service, args("POST", url, Json::object(), std::string(256u << 20, 'u')),
                     std::chrono::seconds(180));
  stop_server.join();
  EXPECT_TRUE(body_arrived) << "the server never logged a frame of the body";
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "error sending request for url (" + url + ")");
}

TEST_F(Https, TheSystemTrustStoreDoesNotKnowOurTestCa) {
  ASSERT_TRUE(certificates_->issue("good", "DNS:localhost,IP:127.0.0.1", "serverAuth"));
  std::string url = serve("good") + "/hello.txt";
  HttpService service{HttpOptions{}};
  auto result = call(service, args("GET", url));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "error sending request for url (" + url + ")");
}

}  // namespace
}  // namespace tessarin::http

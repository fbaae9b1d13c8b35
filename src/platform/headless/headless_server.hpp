#pragma once
// tessarin-headless: the app's core behind a loopback HTTP server, for browser tests.
// Window operations and opened addresses are recorded instead of performed.

#include <optional>
#include <string>
#include <vector>

#include "app/app_context.hpp"
#include "assets/asset_handler.hpp"
#include "bridge/bridge.hpp"
#include "bridge/window_host.hpp"

typedef struct _SoupServer SoupServer;
typedef struct _SoupServerMessage SoupServerMessage;

namespace tessarin::platform {

class RecordedWindows : public bridge::WindowHost {
 public:
  void post(std::function<void()> task) override;
  bool show(std::string_view label) override;
  bool focus(std::string_view label) override;
  bool close(std::string_view label) override;
  Json state() const;  // {"main":{"visible":…,"focused":…},"splashscreen":{"visible":…}|null}

 private:
  bool main_open_ = true, main_visible_ = false, main_focused_ = false;
  bool splash_open_ = true;
};

class RecordedLauncher : public bridge::UrlLauncher {
 public:
  std::string launch(std::string_view url) override;
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  std::vector<std::string> opened_;
};

class HeadlessServer {
 public:
  HeadlessServer(const app::AppContext& context, bridge::Bridge& bridge,
                 const bridge::WindowKeys& keys, RecordedWindows& windows,
                 RecordedLauncher& launcher);
  ~HeadlessServer();

  // Listens on 127.0.0.1:port (0 = ephemeral); the error is a display text.
  Result<std::string> listen(int port);  // the origin
  void handle(SoupServerMessage* message, const char* path);

 private:
  void answer_bridge(SoupServerMessage* message);
  void answer_asset(SoupServerMessage* message, const char* path);

  assets::AssetHandler assets_;
  bridge::Bridge& bridge_;
  const bridge::WindowKeys& keys_;
  RecordedWindows& windows_;
  RecordedLauncher& launcher_;
  SoupServer* server_ = nullptr;
  std::string origin_;
};

// Puts the page scripts at the start of an HTML document, before any script of its own.
std::string inject_page_scripts(const std::string& html, const std::string& scripts);

}  // namespace tessarin::platform

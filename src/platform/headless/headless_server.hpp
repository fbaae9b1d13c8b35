#pragma once
// tessarin-headless: the app's core behind a loopback HTTP server, for browser tests.
// Window operations and opened addresses are recorded instead of performed. Only requests
// addressed to 127.0.0.1:PORT or localhost:PORT are served: a page of another name that
// resolves here (DNS rebinding) gets neither the document with its keys nor the bridge.

#include <libsoup/soup.h>

#include <optional>
#include <string>
#include <vector>

#include "app/app_context.hpp"
#include "app/body_route.hpp"
#include "app/import_route.hpp"
#include "assets/asset_handler.hpp"
#include "bridge/bridge.hpp"
#include "bridge/window_host.hpp"
#include "http/response_store.hpp"
#include "platform/common/main_loop.hpp"
#include "platform/common/owned.hpp"
#include "platform/headless/dialog_queue.hpp"

namespace tessarin::platform {

class RecordedWindows : public bridge::WindowHost {
 public:
  RecordedWindows(MainQueue& queue, DialogQueue& dialogs) : queue_(queue), dialogs_(dialogs) {}
  void post(std::function<void()> task) override;
  bool show(std::string_view label) override;
  bool focus(std::string_view label) override;
  bool close(std::string_view label) override;
  Json state() const;  // {"main":{"visible":…,"focused":…},"splashscreen":{"visible":…}|null}
  // Message dialogs the app would show (problems found at start): GET /__notices.
  void show_notice(std::string text) { notices_.push_back(std::move(text)); }
  const std::vector<std::string>& notices() const { return notices_; }
  // Answered from the queue a test filled through /__dialogs.
  void choose_file(const bridge::FileDialogRequest& request, bridge::FileChosen done) override;

 private:
  MainQueue& queue_;
  std::vector<std::string> notices_;
  DialogQueue& dialogs_;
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
  HeadlessServer(const app::AppContext& context, const bridge::Bridge& bridge,
                 const RecordedWindows& windows, const RecordedLauncher& launcher,
                 const http::ResponseStore& responses, app::ImportSources imports,
                 DialogQueue& dialogs, app::TextMaker::Post to_main);
  HeadlessServer(const HeadlessServer&) = delete;
  HeadlessServer& operator=(const HeadlessServer&) = delete;
  ~HeadlessServer();

  // Listens on 127.0.0.1:port (0 = ephemeral); the error is a display text.
  Result<std::string> listen(int port);  // the origin

 private:
  static void on_request(SoupServer* server, SoupServerMessage* message, const char* path,
                         GHashTable* query, gpointer self);
  void handle(SoupServerMessage* message, const char* path);
  // "http://HOST:PORT" when the request names this server, else nothing.
  std::optional<std::string> own_origin(SoupServerMessage* message) const;
  void answer_bridge(SoupServerMessage* message, const std::string& origin);
  void answer_dialogs(SoupServerMessage* message);
  void answer_asset(SoupServerMessage* message, const char* path, const std::string& origin);
  // Kept response bodies under "/__response/"; false when the path is not theirs. The paths
  // served are listed at GET /__served, so tests see what a page fetched.
  bool answer_body(SoupServerMessage* message, std::string_view path);
  // A chosen file's bytes and batch parts from the import worker (import_route.hpp).
  bool answer_import(SoupServerMessage* message, std::string_view method, std::string_view path);
  // Sends a route's answer and lists its path among those served.
  void reply_served(SoupServerMessage* message, const std::string& path,
                    app::BodyRouteAnswer answer);

  assets::AssetHandler assets_;
  const http::ResponseStore& responses_;
  const bridge::Bridge& bridge_;
  const RecordedWindows& windows_;
  const RecordedLauncher& launcher_;
  DialogQueue& dialogs_;
  ObjectPtr<SoupServer> server_;
  int port_ = 0;
  static constexpr std::size_t kServedKept = 1000;
  std::vector<std::string> served_;  // the latest body paths served, oldest first
  app::TextMaker maker_;
  app::ImportRoute imports_;  // last with maker_: their threads are joined before the rest goes
};

// Puts the page scripts at the start of an HTML document, before any script of its own.
std::string inject_page_scripts(const std::string& html, const std::string& scripts);

}  // namespace tessarin::platform

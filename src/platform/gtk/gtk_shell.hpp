#pragma once
// The product's platform backend: one GtkWindow per window of the list, each with a WebKitWebView
// except the splash, which is drawn natively.
// It is transport only: pages' calls go to the bridge, windows to GtkWindows.

#include <string>
#include <vector>

#include "app/app_context.hpp"
#include "bridge/bridge.hpp"
#include "platform/common/owned.hpp"
#include "platform/gtk/gtk_scheme.hpp"
#include "platform/gtk/gtk_windows.hpp"

namespace tessarin::platform {

struct ShellOptions {
  bool automation = false;           // let WebKitWebDriver drive the main webview
  std::vector<std::string> notices;  // shown in message dialogs once the windows exist
};

inline constexpr const char* kSplashDocument = "/splashscreen.html";

class GtkShell {
 public:
  GtkShell(const app::AppContext& context, const bridge::Bridge& bridge,
           const http::ResponseStore& responses, app::ImportSources imports, GtkWindows& windows,
           ShellOptions options);
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;
  ~GtkShell();

  // Creates the windows once the loop is ready and runs it until the last window closes.
  // Returns the process exit code.
  int run();

 private:
  // A page's channel to the host, and the window its page belongs to.
  struct Channel {
    ObjectPtr<WebKitUserContentManager> scripts;
    std::string window;
  };

  bool create_windows(std::string& failure);
  // The window's webview with its page scripts; views after the first share its web process.
  WebKitWebView* web_view(const app::WindowConfig& config, WebKitWebView*& first_view);
  ObjectPtr<WebKitUserContentManager> page_scripts(const std::string& window);
  // gboolean (*)(WebKitUserContentManager*, JSCValue*, WebKitScriptMessageReply*, gpointer)
  static int on_message(WebKitUserContentManager* scripts, JSCValue* value,
                        WebKitScriptMessageReply* reply, void* self);

  const app::AppContext& context_;
  const bridge::Bridge& bridge_;
  GtkWindows& windows_;
  ShellOptions options_;
  PrivateScheme scheme_;  // outlives the web context that answers through it
  ObjectPtr<WebKitWebContext> web_context_;
  std::vector<Channel> channels_;
};

}  // namespace tessarin::platform

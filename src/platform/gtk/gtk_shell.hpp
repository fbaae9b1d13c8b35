#pragma once
// The product's platform backend: one GtkWindow with a WebKitWebView per window of the list.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/app_context.hpp"
#include "bridge/bridge.hpp"
#include "bridge/window_host.hpp"

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitScriptMessageReply WebKitScriptMessageReply;

namespace tessarin::platform {

inline constexpr const char* kPrivateScheme = "tessarin";
inline constexpr const char* kPrivateOrigin = "tessarin://localhost";

struct ShellOptions {
  bool automation = false;  // let WebKitWebDriver drive the main webview
};

class GtkShell : public bridge::WindowHost {
 public:
  explicit GtkShell(ShellOptions options);
  ~GtkShell() override;

  // Connects the bridge that answers page calls; must be set before run().
  void set_bridge(bridge::Bridge* bridge, const bridge::WindowKeys* keys);

  // Creates the windows of `context` once the loop is ready and runs it until the last window
  // closes. Returns the process exit code.
  int run(const app::AppContext& context);

  void post(std::function<void()> task) override;
  bool show(std::string_view label) override;
  bool focus(std::string_view label) override;
  bool close(std::string_view label) override;

  // Called by the GTK callbacks.
  struct Window {
    std::string label;
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
  };
  void on_window_destroyed(const std::string& label);
  void on_message(const std::string& label, WebKitWebView* view, const std::string& text,
                  void* js_context, WebKitScriptMessageReply* reply);
  WebKitWebView* main_view() const;

 private:
  bool create_windows(std::string& failure);
  Window* find(std::string_view label);

  const app::AppContext* context_ = nullptr;
  ShellOptions options_;
  WebKitWebContext* web_context_ = nullptr;
  std::map<std::string, std::unique_ptr<Window>, std::less<>> windows_;
  bridge::Bridge* bridge_ = nullptr;
  const bridge::WindowKeys* keys_ = nullptr;
  std::vector<WebKitScriptMessageReply*> dropped_;  // kept so their promises never settle
};

}  // namespace tessarin::platform

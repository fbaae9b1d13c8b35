#include "platform/gtk/gtk_shell.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <iostream>

#include "app/paths.hpp"
#include "assets/window_icon.hpp"
#include "bridge/page_scripts.hpp"
#include "platform/common/main_loop.hpp"
#include "platform/gtk/gtk_scheme.hpp"

namespace tessarin::platform {
namespace {

constexpr const char* kMessageHandler = "tessarin";

struct MessageBinding {
  GtkShell* shell;
  std::string label;
  WebKitWebView* view = nullptr;
};

bool is_private(const char* uri) {
  if (!uri) return false;
  std::string_view text(uri);
  std::string_view origin(kPrivateOrigin);
  return text.substr(0, origin.size()) == origin &&
         (text.size() == origin.size() || text[origin.size()] == '/');
}

gboolean on_message_with_reply(WebKitUserContentManager*, JSCValue* value,
                               WebKitScriptMessageReply* reply, gpointer data) {
  auto* binding = static_cast<MessageBinding*>(data);
  std::string text;
  if (jsc_value_is_string(value)) {
    char* raw = jsc_value_to_string(value);
    text = raw;
    g_free(raw);
  }
  binding->shell->on_message(binding->label, binding->view, text, jsc_value_get_context(value),
                             reply);
  return TRUE;
}

// Only the private origin may be shown in a webview; outside links go through the opener.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(navigation);
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ||
      !is_private(webkit_uri_request_get_uri(request))) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

void on_destroy(GtkWidget*, gpointer data) {
  auto* binding = static_cast<MessageBinding*>(data);
  binding->shell->on_window_destroyed(binding->label);
}

// WebDriver closes a session's webview through its close signal.
void on_view_close(WebKitWebView* view, gpointer) {
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  if (GTK_IS_WINDOW(top)) gtk_widget_destroy(top);
}

WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<GtkShell*>(data)->main_view();
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "Tessarin");
  webkit_application_info_set_version(info, 0, 1, 5);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), data);
}

GdkPixbuf* window_icon(const app::AppContext& context) {
  constexpr int side = assets::kWindowIconSide;
  if (context.window_icon_rgba.size() != static_cast<std::size_t>(side * side * 4)) return nullptr;
  return gdk_pixbuf_new_from_data(context.window_icon_rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                  side, side, side * 4, nullptr, nullptr);
}

}  // namespace

GtkShell::GtkShell(ShellOptions options) : options_(options) {}

GtkShell::~GtkShell() {
  for (WebKitScriptMessageReply* reply : dropped_) webkit_script_message_reply_unref(reply);
  if (web_context_) g_object_unref(web_context_);
}

void GtkShell::set_bridge(bridge::Bridge* bridge, const bridge::WindowKeys* keys) {
  bridge_ = bridge;
  keys_ = keys;
}

void GtkShell::post(std::function<void()> task) {
  post_to_main(std::move(task));
}

GtkShell::Window* GtkShell::find(std::string_view label) {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

WebKitWebView* GtkShell::main_view() const {
  auto it = windows_.find("main");
  return it == windows_.end() ? nullptr : it->second->view;
}

bool GtkShell::show(std::string_view label) {
  Window* w = find(label);
  if (!w) return false;
  gtk_widget_show(w->window);
  return true;
}

bool GtkShell::focus(std::string_view label) {
  Window* w = find(label);
  if (!w) return false;
  gtk_window_present(GTK_WINDOW(w->window));
  return true;
}

bool GtkShell::close(std::string_view label) {
  Window* w = find(label);
  if (!w) return false;
  gtk_window_close(GTK_WINDOW(w->window));
  return true;
}

void GtkShell::on_window_destroyed(const std::string& label) {
  windows_.erase(label);
  if (windows_.empty()) gtk_main_quit();
}

void GtkShell::on_message(const std::string& label, WebKitWebView* view, const std::string& text,
                          void* js_context, WebKitScriptMessageReply* reply) {
  webkit_script_message_reply_ref(reply);
  auto parsed = bridge::parse_message(text);
  auto* context = static_cast<JSCContext*>(g_object_ref(js_context));
  auto answer = [reply, context](const Result<Json>& outcome) {
    std::string json =
        bridge::envelope(outcome).dump(-1, ' ', false, Json::error_handler_t::replace);
    JSCValue* value = jsc_value_new_string(context, json.c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  };
  if (!parsed) return answer(Error{parsed.error()});
  auto origin =
      is_private(webkit_web_view_get_uri(view)) ? bridge::Origin::Local : bridge::Origin::Remote;
  if (!bridge_->handle(label, origin, std::move(parsed.value()), answer)) {
    g_object_unref(context);
    dropped_.push_back(reply);
  }
}

bool GtkShell::create_windows(std::string& failure) {
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", app::webview_data_dir().c_str(), "base-cache-directory",
      app::webview_cache_dir().c_str(), nullptr);
  web_context_ = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  if (!web_context_) {
    failure = "Could not find the webview runtime, make sure it is installed";
    return false;
  }
  register_private_scheme(web_context_, *context_);
  if (options_.automation) {
    webkit_web_context_set_automation_allowed(web_context_, TRUE);
    g_signal_connect(web_context_, "automation-started", G_CALLBACK(on_automation_started), this);
  }

  GdkPixbuf* icon = window_icon(*context_);
  WebKitWebView* first_view = nullptr;
  for (const app::WindowConfig& config : context_->windows) {
    auto window = std::make_unique<Window>();
    window->label = config.label;

    WebKitUserContentManager* scripts = webkit_user_content_manager_new();
    for (const std::string& source : {bridge::bridge_script(keys_->key_for(config.label)),
                                      std::string(bridge::link_interceptor_script())}) {
      WebKitUserScript* script =
          webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                 WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
      webkit_user_content_manager_add_script(scripts, script);
      webkit_user_script_unref(script);
    }
    auto* binding = new MessageBinding{this, config.label};
    webkit_user_content_manager_register_script_message_handler_with_reply(scripts, kMessageHandler,
                                                                           nullptr);
    std::string signal = std::string("script-message-with-reply-received::") + kMessageHandler;
    g_signal_connect_data(
        scripts, signal.c_str(), G_CALLBACK(on_message_with_reply), binding,
        [](gpointer d, GClosure*) { delete static_cast<MessageBinding*>(d); }, GConnectFlags(0));

    // Later views share the first one's web process: one process start and its memory saved.
    bool automated = options_.automation && config.label == "main";
    GObject* view_object =
        first_view ? G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", scripts,
                                           "related-view", first_view, nullptr))
                   : G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_,
                                           "user-content-manager", scripts,
                                           "is-controlled-by-automation", automated, nullptr));
    g_object_unref(scripts);
    window->view = WEBKIT_WEB_VIEW(view_object);
    binding->view = window->view;
    if (!first_view) first_view = window->view;
    g_signal_connect(window->view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
    g_signal_connect(window->view, "close", G_CALLBACK(on_view_close), nullptr);

    GtkWidget* top = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    window->window = top;
    if (config.title) gtk_window_set_title(GTK_WINDOW(top), config.title->c_str());
    gtk_window_set_default_size(GTK_WINDOW(top), config.width, config.height);
    if (config.min_width > 0) {
      GdkGeometry hints{};
      hints.min_width = config.min_width;
      hints.min_height = config.min_height;
      gtk_window_set_geometry_hints(GTK_WINDOW(top), nullptr, &hints, GDK_HINT_MIN_SIZE);
    }
    if (config.centered) gtk_window_set_position(GTK_WINDOW(top), GTK_WIN_POS_CENTER);
    gtk_window_set_decorated(GTK_WINDOW(top), config.decorations);
    if (icon) gtk_window_set_icon(GTK_WINDOW(top), icon);
    gtk_container_add(GTK_CONTAINER(top), GTK_WIDGET(window->view));
    gtk_widget_show(GTK_WIDGET(window->view));
    g_signal_connect_data(
        top, "destroy", G_CALLBACK(on_destroy), new MessageBinding{this, config.label},
        [](gpointer d, GClosure*) { delete static_cast<MessageBinding*>(d); }, GConnectFlags(0));

    std::string uri = std::string(kPrivateOrigin) + config.document;
    webkit_web_view_load_uri(window->view, uri.c_str());
    if (config.visible) gtk_widget_show(top);
    windows_[config.label] = std::move(window);
  }
  if (icon) g_object_unref(icon);
  return true;
}

int GtkShell::run(const app::AppContext& context) {
  context_ = &context;
  // Windows are created once the loop is running, as its first piece of work.
  int exit_code = 0;
  post([this, &exit_code] {
    std::string failure;
    if (!create_windows(failure)) {
      std::cerr << "Failed to setup app: " << failure << std::endl;
      exit_code = 101;
      gtk_main_quit();
    }
  });
  gtk_main();
  return exit_code;
}

}  // namespace tessarin::platform

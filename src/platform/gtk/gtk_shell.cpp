#include "platform/gtk/gtk_shell.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <iostream>
#include <memory>
#include <utility>

#include "app/paths.hpp"
#include "assets/window_icon.hpp"
#include "bridge/window_labels.hpp"
#include "platform/gtk/gtk_splash.hpp"

namespace tessarin::platform {
namespace {

constexpr const char* kMessageHandler = "tessarin";

using ReplyPtr = Owned<WebKitScriptMessageReply, webkit_script_message_reply_unref>;
using UserScriptPtr = Owned<WebKitUserScript, webkit_user_script_unref>;
using AppInfoPtr = Owned<WebKitApplicationInfo, webkit_application_info_unref>;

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

// WebDriver closes a session's webview through its close signal.
void on_view_close(WebKitWebView* view, gpointer) {
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  if (GTK_IS_WINDOW(top)) gtk_widget_destroy(top);
}

WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer windows) {
  return static_cast<GtkWindows*>(windows)->view(bridge::kMainWindow);
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer windows) {
  const app::Version version = app::kIdentity.version_numbers();
  AppInfoPtr info(webkit_application_info_new());
  webkit_application_info_set_name(info.get(), std::string(app::kIdentity.product_name).c_str());
  webkit_application_info_set_version(info.get(), version.major, version.minor, version.micro);
  webkit_automation_session_set_application_info(session, info.get());
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), windows);
}

ObjectPtr<GdkPixbuf> window_icon(const app::AppContext& context) {
  constexpr int kSide = assets::kWindowIconSide;
  if (context.window_icon_rgba.size() != static_cast<std::size_t>(kSide) * kSide * 4) return {};
  return ObjectPtr<GdkPixbuf>(gdk_pixbuf_new_from_data(context.window_icon_rgba.data(),
                                                       GDK_COLORSPACE_RGB, TRUE, 8, kSide, kSide,
                                                       kSide * 4, nullptr, nullptr));
}

// What a refused call's reply becomes: released unanswered with the last owner, so its
// promise never settles and nothing of it stays behind.
struct PendingReply {
  ReplyPtr reply;
  ObjectPtr<JSCContext> context;  // answers are made in the context of the message
};

// A message dialog of its own, above the splash; it goes when its button is pressed.
void show_notice(const std::string& text) {
  GtkWidget* dialog =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_WARNING,
                             GTK_BUTTONS_OK, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), std::string(app::kIdentity.product_name).c_str());
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(dialog);
}

}  // namespace

GtkShell::GtkShell(const app::AppContext& context, const bridge::Bridge& bridge,
                   const http::ResponseStore& responses, app::ImportSources imports,
                   GtkWindows& windows, ShellOptions options)
    : context_(context),
      bridge_(bridge),
      windows_(windows),
      options_(std::move(options)),
      scheme_(*context.assets, responses, imports,
              [&windows](std::function<void()> task) { windows.post(std::move(task)); }) {}

GtkShell::~GtkShell() {
  for (const Channel& channel : channels_) {
    g_signal_handlers_disconnect_by_data(channel.scripts.get(), this);
  }
}

int GtkShell::on_message(WebKitUserContentManager* scripts, JSCValue* value,
                         WebKitScriptMessageReply* reply, void* self) {
  auto& shell = *static_cast<GtkShell*>(self);
  auto pending = std::make_shared<PendingReply>(PendingReply{
      ReplyPtr(webkit_script_message_reply_ref(reply)), new_ref(jsc_value_get_context(value))});
  std::string text;
  if (jsc_value_is_string(value)) text = CharsPtr(jsc_value_to_string(value)).get();
  std::string window;
  for (const Channel& channel : shell.channels_) {
    if (channel.scripts.get() == scripts) window = channel.window;
  }
  if (window.empty()) return TRUE;  // a channel that is no longer ours: released unanswered
  WebKitWebView* view = shell.windows_.view(window);
  bridge::Caller caller{window, view && is_private(webkit_web_view_get_uri(view))
                                    ? bridge::Origin::Local
                                    : bridge::Origin::Remote};
  shell.bridge_.call(
      caller, text, [pending](bridge::Disposition disposition, const std::string& answer) {
        if (disposition == bridge::Disposition::Refused) return;
        ObjectPtr<JSCValue> reply_value(
            jsc_value_new_string(pending->context.get(), answer.c_str()));
        webkit_script_message_reply_return_value(pending->reply.get(), reply_value.get());
      });
  return TRUE;
}

ObjectPtr<WebKitUserContentManager> GtkShell::page_scripts(const std::string& window) {
  ObjectPtr<WebKitUserContentManager> scripts(webkit_user_content_manager_new());
  UserScriptPtr script(webkit_user_script_new(
      bridge_.startup_script(window).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(scripts.get(), script.get());
  webkit_user_content_manager_register_script_message_handler_with_reply(scripts.get(),
                                                                         kMessageHandler, nullptr);
  std::string signal = std::string("script-message-with-reply-received::") + kMessageHandler;
  g_signal_connect(scripts.get(), signal.c_str(), G_CALLBACK(on_message), this);
  channels_.push_back({new_ref(scripts.get()), window});
  return scripts;
}

WebKitWebView* GtkShell::web_view(const app::WindowConfig& config, WebKitWebView*& first_view) {
  ObjectPtr<WebKitUserContentManager> scripts = page_scripts(config.label);
  // Later views share the first one's web process: one process start and its memory saved.
  bool automated = options_.automation && config.label == bridge::kMainWindow;
  // Painted without GPU compositing: a hidden view composites nothing, so with it the window
  // stayed empty for a second or more after being shown while the compositor started up; without
  // it the page is drawn within a frame or two of the window appearing, and the web process
  // holds no GL context. WebDriver sessions keep WebKit's default: its automation left a click
  // unanswered without compositing.
  ObjectPtr<WebKitSettings> settings(webkit_settings_new());
  if (!options_.automation) {
    webkit_settings_set_hardware_acceleration_policy(settings.get(),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  auto* view = WEBKIT_WEB_VIEW(
      first_view ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", scripts.get(),
                                "settings", settings.get(), "related-view", first_view, nullptr)
                 : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_.get(),
                                "user-content-manager", scripts.get(), "settings", settings.get(),
                                "is-controlled-by-automation", automated, nullptr));
  if (!first_view) first_view = view;
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "close", G_CALLBACK(on_view_close), nullptr);
  return view;
}

bool GtkShell::create_windows(std::string& failure) {
  ObjectPtr<WebKitWebsiteDataManager> data(webkit_website_data_manager_new(
      "base-data-directory", app::webview_data_dir().c_str(), "base-cache-directory",
      app::webview_cache_dir().c_str(), nullptr));
  web_context_.reset(webkit_web_context_new_with_website_data_manager(data.get()));
  if (!web_context_) {
    failure = "Could not find the webview runtime, make sure it is installed";
    return false;
  }
  // Pages come from the executable and traffic goes through the host: WebKit's memory and
  // back-forward caches would only hold copies.
  webkit_web_context_set_cache_model(web_context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  scheme_.register_on(web_context_.get());
  if (options_.automation) {
    webkit_web_context_set_automation_allowed(web_context_.get(), TRUE);
    g_signal_connect(web_context_.get(), "automation-started", G_CALLBACK(on_automation_started),
                     &windows_);
  }

  ObjectPtr<GdkPixbuf> icon = window_icon(context_);
  WebKitWebView* first_view = nullptr;
  for (const app::WindowConfig& config : context_.windows) {
    // The splash is drawn natively: it paints on its first frame and costs the web process
    // nothing while the main page loads.
    WebKitWebView* view =
        config.document == kSplashDocument ? nullptr : web_view(config, first_view);
    GtkWidget* content = view ? GTK_WIDGET(view) : create_splash_view(*context_.assets);

    GtkWidget* top = gtk_window_new(GTK_WINDOW_TOPLEVEL);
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
    if (icon) gtk_window_set_icon(GTK_WINDOW(top), icon.get());
    gtk_container_add(GTK_CONTAINER(top), content);  // the window owns its content
    gtk_widget_show(content);
    windows_.add(config.label, top, view);

    if (view) {
      std::string uri = std::string(kPrivateOrigin) + config.document;
      webkit_web_view_load_uri(view, uri.c_str());
    }
    if (config.visible) gtk_widget_show(top);
  }
  for (const std::string& text : options_.notices) show_notice(text);
  return true;
}

int GtkShell::run() {
  // Windows are created once the loop is running, as its first piece of work.
  int exit_code = 0;
  windows_.post([this, &exit_code] {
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

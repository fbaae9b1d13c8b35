/* The bare reference for the start-up benchmark: a small frameless splash window and a hidden
 * main window, each with its own WebKitGTK view, as a plain two-webview program is written.
 * The main page posts one bridge message once it has run; the reference then shows the main
 * window and closes the splash. Prints the milliseconds from process start to that message,
 * then stays up until closed (so that its memory can be read). */
#include <gtk/gtk.h>
#include <stdio.h>
#include <time.h>
#include <webkit2/webkit2.h>

static double process_start_ms;
static GtkWidget* splash;
static GtkWidget* main_window;

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

static gboolean on_message(WebKitUserContentManager* manager, JSCValue* value,
                           WebKitScriptMessageReply* reply, gpointer data) {
  (void)manager, (void)data;
  printf("first-message-ms %.1f\n", now_ms() - process_start_ms);
  fflush(stdout);
  gtk_widget_show(main_window);
  gtk_window_present(GTK_WINDOW(main_window));
  if (splash) {
    gtk_widget_destroy(splash);
    splash = NULL;
  }
  JSCValue* answer = jsc_value_new_string(jsc_value_get_context(value), "ok");
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  return TRUE;
}

static GtkWidget* window_with_view(GtkWidget* view, const char* title, int width, int height) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), title);
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show(view);
  return window;
}

int main(int argc, char** argv) {
  process_start_ms = now_ms();
  gtk_init(&argc, &argv);

  WebKitUserContentManager* scripts = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(scripts, "probe", NULL);
  g_signal_connect(scripts, "script-message-with-reply-received::probe", G_CALLBACK(on_message),
                   NULL);
  GtkWidget* main_view =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", scripts, NULL));
  main_window = window_with_view(main_view, "Reference", 1280, 720);
  g_signal_connect(main_window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(main_view),
                            "<!doctype html><html><body><h1>Reference</h1><script>"
                            "window.webkit.messageHandlers.probe.postMessage('hello');"
                            "</script></body></html>",
                            "about:blank");

  GtkWidget* splash_view = webkit_web_view_new();
  splash = window_with_view(splash_view, "Reference splash", 400, 260);
  gtk_window_set_decorated(GTK_WINDOW(splash), FALSE);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(splash_view),
                            "<!doctype html><html><body style=\"margin:0;display:grid;"
                            "place-items:center;height:100vh\"><div style=\"width:150px;"
                            "height:150px;border-radius:24px;background:#0e61b1\"></div>"
                            "</body></html>",
                            "about:blank");
  gtk_widget_show(splash);
  gtk_main();
  return 0;
}

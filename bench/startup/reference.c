/* The bare reference for the start-up benchmark: one GTK window with one WebKitGTK view whose
 * inline page posts one bridge message. Prints the milliseconds from process start to that
 * message, then stays up until closed (so that its memory can be read). */
#include <gtk/gtk.h>
#include <stdio.h>
#include <time.h>
#include <webkit2/webkit2.h>

static double process_start_ms;

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

static gboolean on_message(WebKitUserContentManager* manager, JSCValue* value,
                           WebKitScriptMessageReply* reply, gpointer data) {
  (void)manager, (void)value, (void)data;
  printf("first-message-ms %.1f\n", now_ms() - process_start_ms);
  fflush(stdout);
  JSCValue* answer = jsc_value_new_string(jsc_value_get_context(value), "ok");
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  return TRUE;
}

int main(int argc, char** argv) {
  process_start_ms = now_ms();
  gtk_init(&argc, &argv);
  WebKitUserContentManager* scripts = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(scripts, "probe", NULL);
  g_signal_connect(scripts, "script-message-with-reply-received::probe", G_CALLBACK(on_message),
                   NULL);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", scripts, NULL));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Reference");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 720);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view),
                            "<!doctype html><html><body><h1>Reference</h1><script>"
                            "window.webkit.messageHandlers.probe.postMessage('hello');"
                            "</script></body></html>",
                            "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}

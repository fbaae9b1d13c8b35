/*
 * Opens GTK's native file chooser set up by the request's kind, then hands the chosen path, or
 * nothing, to the caller's callback once. The callback lives in a heap Pending attached as the
 * response signal's data and freed by that signal's destroy notify. on_response moves the callback
 * out first, lets the dialog go, then calls it.
 */
#include "platform/gtk/gtk_file_dialog.hpp"

#include <gtk/gtk.h>

#include <memory>

namespace tessarin::platform {
namespace {

struct Pending {
  bridge::FileChosen done;
};

// Only an accepted answer with a filename yields a path; cancel, close or a null filename gives
// nullopt.
void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::optional<std::string> path;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (gchar* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      path = chosen;
      g_free(chosen);
    }
  }
  auto* pending = static_cast<Pending*>(data);
  // Moved out before the unref below, because freeing the dialog frees Pending and the callback
  // inside it.
  bridge::FileChosen done = std::move(pending->done);
  pending->done = nullptr;
  // The dialog's last reference goes here; its signal data (Pending) goes with it.
  g_object_unref(dialog);
  if (done) done(std::move(path));
}

struct Mode {
  GtkFileChooserAction action;
  const char* title;
  const char* accept;  // nullptr: GTK's own label
};

// A kind not listed falls through to the open mode, as Open itself does.
const Mode& mode_of(bridge::DialogKind kind) {
  static const Mode open{GTK_FILE_CHOOSER_ACTION_OPEN, "Open File", nullptr};
  static const Mode save{GTK_FILE_CHOOSER_ACTION_SAVE, "Save File", nullptr};
  static const Mode folder{GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "Choose Folder", "_Select"};
  switch (kind) {
    case bridge::DialogKind::Save:
      return save;
    case bridge::DialogKind::Folder:
      return folder;
    case bridge::DialogKind::Open:
      break;
  }
  return open;
}

}  // namespace

void show_file_chooser(GtkWidget* parent, const bridge::FileDialogRequest& request,
                       bridge::FileChosen done) {
  const Mode& mode = mode_of(request.kind);
  bool save = request.kind == bridge::DialogKind::Save;
  std::string title = !request.title.empty() ? request.title : mode.title;
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      title.c_str(), parent ? GTK_WINDOW(parent) : nullptr, mode.action, mode.accept, nullptr);
  // A chooser that cannot be made answers at once with no path.
  if (!dialog) return done(std::nullopt);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
  if (request.kind == bridge::DialogKind::Folder) {
    // The chooser would open on Recent, where no folder can be selected. A starting folder that
    // is gone (moved, unmounted) falls back to the home folder.
    const std::string& start = request.start_folder;
    bool usable = !start.empty() && g_file_test(start.c_str(), G_FILE_TEST_IS_DIR);
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog),
                                        usable ? start.c_str() : g_get_home_dir());
  }
  if (save) {
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
    if (!request.suggested_name.empty()) {
      gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), request.suggested_name.c_str());
    }
  }
  // Ownership passes to the signal: the destroy notify lambda rebuilds a unique_ptr and deletes
  // Pending.
  auto pending = std::make_unique<Pending>(Pending{std::move(done)});
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(on_response), pending.release(),
      [](gpointer data, GClosure*) { std::unique_ptr<Pending>(static_cast<Pending*>(data)); },
      GConnectFlags(0));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace tessarin::platform

#include "platform/clipboard_writer.hpp"

#include <gtk/gtk.h>
#include <string.h>

#include <string>

#include "text/secure_wipe.hpp"

namespace velmora::platform {

namespace {

// Clipboard managers that honour this target keep the text out of their history.
constexpr const char* PASSWORD_HINT_TARGET = "x-kde-passwordManagerHint";
constexpr const char* PASSWORD_HINT_VALUE = "secret";
constexpr guint TEXT_INFO = 1;
constexpr guint HINT_INFO = 2;

void serve(GtkClipboard*, GtkSelectionData* data, guint info, gpointer owner) {
  const auto* text = static_cast<const std::string*>(owner);
  if (info == HINT_INFO) {
    gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8,
                           reinterpret_cast<const guchar*>(PASSWORD_HINT_VALUE),
                           static_cast<gint>(strlen(PASSWORD_HINT_VALUE)));
    return;
  }
  gtk_selection_data_set_text(data, text->data(), static_cast<gint>(text->size()));
}

// Called when another owner takes the clipboard (or at exit): the copy is wiped before it goes.
void release(GtkClipboard*, gpointer owner) {
  auto* text = static_cast<std::string*>(owner);
  text::secure_wipe(text->data(), text->size());
  delete text;
}

}  // namespace

CopyResult copy_to_clipboard(std::string_view utf8) {
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  if (clipboard == nullptr) return {false, 0};

  GtkTargetList* list = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_text_targets(list, TEXT_INFO);
  gtk_target_list_add(list, gdk_atom_intern_static_string(PASSWORD_HINT_TARGET), 0, HINT_INFO);
  gint count = 0;
  GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
  gtk_target_list_unref(list);

  auto* owner = new std::string(utf8);
  const gboolean ok = gtk_clipboard_set_with_data(clipboard, targets, static_cast<guint>(count),
                                                  serve, release, owner);
  if (ok) {
    // Lets a clipboard manager keep the text once the program has exited, as other systems do.
    gtk_clipboard_set_can_store(clipboard, nullptr, 0);
  } else {
    release(clipboard, owner);  // GTK calls it only for data it accepted
  }
  gtk_target_table_free(targets, count);
  return {ok == TRUE, 0};
}

}  // namespace velmora::platform

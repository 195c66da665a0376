#include "platform/clipboard_writer.hpp"

#include <gtk/gtk.h>
#include <string.h>

#include "text/secret_string.hpp"
#include "text/secure_wipe.hpp"

#ifdef GDK_WINDOWING_X11
// Last: the display's layout, and macros (min, max) that no C++ header may see.
#include <X11/Xlibint.h>
#include <gdk/gdkx.h>
#undef min
#undef max
#endif

namespace velmora::platform {

namespace {

// Clipboard managers that honour this target keep the text out of their history.
constexpr const char* PASSWORD_HINT_TARGET = "x-kde-passwordManagerHint";
constexpr const char* PASSWORD_HINT_VALUE = "secret";
constexpr guint TEXT_INFO = 1;
constexpr guint HINT_INFO = 2;

// Every target is served from the one copy the program owns; GTK converts it for the target that
// is asked for, when it is asked for.
void serve(GtkClipboard*, GtkSelectionData* data, guint info, gpointer owner) {
  const auto* text = static_cast<const text::SecretString*>(owner);
  if (info == HINT_INFO) {
    gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8,
                           reinterpret_cast<const guchar*>(PASSWORD_HINT_VALUE),
                           static_cast<gint>(strlen(PASSWORD_HINT_VALUE)));
    return;
  }
  gtk_selection_data_set_text(data, text->data(), static_cast<gint>(text->size()));
}

// A client that read the clipboard on X11 got the text through the connection's output buffer,
// which keeps it until later requests happen to overwrite it. With nothing pending (just
// flushed), the buffer holds only what was already sent.
void wipe_display_output(GtkClipboard* clipboard) {
#ifdef GDK_WINDOWING_X11
  GdkDisplay* display = clipboard != nullptr ? gtk_clipboard_get_display(clipboard) : nullptr;
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  XLockDisplay(x);
  XFlush(x);
  if (x->bufptr == x->buffer)
    text::secure_wipe(x->buffer, static_cast<std::size_t>(x->bufmax - x->buffer));
  XUnlockDisplay(x);
#else
  static_cast<void>(clipboard);
#endif
}

// Called when another owner takes the clipboard (or at exit): the copy is wiped before it goes.
void release(GtkClipboard* clipboard, gpointer owner) {
  delete static_cast<text::SecretString*>(owner);
  wipe_display_output(clipboard);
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

  auto* owner = new text::SecretString(utf8);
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

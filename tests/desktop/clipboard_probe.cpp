// Puts its argument on the clipboard with the real writer, prints "copied" (or "failed"), and
// keeps serving it until another program takes the clipboard or the input closes.
#include <gtk/gtk.h>

#include <cstdio>

#include "platform/clipboard_writer.hpp"

int main(int argc, char** argv) {
  if (argc != 2 || !gtk_init_check(nullptr, nullptr)) return 2;
  const velmora::platform::CopyResult result = velmora::platform::copy_to_clipboard(argv[1]);
  std::printf("%s\n", result.ok ? "copied" : "failed");
  std::fflush(stdout);
  if (!result.ok) return 1;
  g_signal_connect(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "owner-change",
                   G_CALLBACK(+[](GtkClipboard*, GdkEvent* event, gpointer) {
                     if (event->owner_change.owner == nullptr) gtk_main_quit();  // not ours
                   }),
                   nullptr);
  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(
      input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
      +[](GIOChannel*, GIOCondition, gpointer) -> gboolean {
        gtk_main_quit();
        return FALSE;
      },
      nullptr);
  gtk_main();
  return 0;
}

// Puts its argument on the clipboard with the real writer, prints "copied" (or "failed"), and
// keeps serving it until it is stopped.
#include <gtk/gtk.h>

#include <cstdio>

#include "platform/clipboard_writer.hpp"

int main(int argc, char** argv) {
  if (argc != 2 || !gtk_init_check(nullptr, nullptr)) return 2;
  const velmora::platform::CopyResult result = velmora::platform::copy_to_clipboard(argv[1]);
  std::printf("%s\n", result.ok ? "copied" : "failed");
  std::fflush(stdout);
  if (!result.ok) return 1;
  gtk_main();
  return 0;
}

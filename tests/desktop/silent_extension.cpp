// Stands in for the program's web process extension as one that hangs would: it takes the
// program's hello and never answers it.
#include <webkit2/webkit-web-extension.h>

namespace {

gboolean keep_unanswered(WebKitWebPage*, WebKitUserMessage* message, gpointer) {
  g_object_ref(message);  // never let go, so that WebKit never replies for it either
  return TRUE;
}

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(keep_unanswered), nullptr);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), nullptr);
}

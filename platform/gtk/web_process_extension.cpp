// Loaded by WebKit into each web process of the program's view. That process is another
// executable, so nothing the program does to itself reaches it: here it is made non-dumpable (no
// core file, no reading of its memory by other processes of the same user), it answers the
// program's hello for each page, and it runs the scripts whose text the program hands over
// through a pipe.
#include <gio/gunixfdlist.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>

#include "platform/gtk/web_extension_protocol.hpp"

namespace {

namespace protocol = velmora::platform::gtk::web_extension_protocol;

// The page's JavaScript context of its main frame's current document, kept on the page.
constexpr char PAGE_CONTEXT[] = "velmora-main-frame-context";

bool evaluate(WebKitWebPage* page, const char* script, std::size_t size) {
  auto* context = static_cast<JSCContext*>(g_object_get_data(G_OBJECT(page), PAGE_CONTEXT));
  if (context == nullptr) return false;
  JSCValue* result = jsc_context_evaluate(context, script, static_cast<gssize>(size));
  const bool threw = jsc_context_get_exception(context) != nullptr;
  if (threw) jsc_context_clear_exception(context);
  g_object_unref(result);
  return !threw;
}

// Runs the script in the page's own world, as the program's other scripts run.
bool run_script(WebKitWebPage* page, WebKitUserMessage* message) {
  GVariant* parameters = webkit_user_message_get_parameters(message);
  GUnixFDList* fds = webkit_user_message_get_fd_list(message);
  if (parameters == nullptr || !g_variant_is_of_type(parameters, G_VARIANT_TYPE_UINT64) ||
      fds == nullptr || g_unix_fd_list_get_length(fds) != 1) {
    return false;
  }
  const auto size = static_cast<std::size_t>(g_variant_get_uint64(parameters));
  const int fd = g_unix_fd_list_get(fds, 0, nullptr);
  if (fd < 0) return false;
  // Read here, where the buffer's size is known to the fortified read.
  auto* script = static_cast<char*>(malloc(size + 1));
  std::size_t at = 0;
  while (script != nullptr && at < size) {
    const ssize_t got = read(fd, script + at, size - at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    at += static_cast<std::size_t>(got);
  }
  close(fd);
  const bool ran = script != nullptr && at == size && evaluate(page, script, size);
  if (script != nullptr) {
    explicit_bzero(script, size + 1);
    free(script);
  }
  return ran;
}

// Empty when this process is what the program relies on: nobody else of the user may read its
// memory, and a crash writes no core.
const char* unprotected_because() {
  if (prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0) return "the web process is still dumpable";
  rlimit core{};
  if (getrlimit(RLIMIT_CORE, &core) != 0 || core.rlim_cur != 0 || core.rlim_max != 0) {
    return "the web process may still write a core file";
  }
  return "";
}

gboolean on_page_message(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
  const char* name = webkit_user_message_get_name(message);
  if (g_strcmp0(name, protocol::HELLO) == 0) {
    webkit_user_message_send_reply(
        message,
        webkit_user_message_new(protocol::HELLO, g_variant_new_string(unprotected_because())));
    return TRUE;
  }
  if (g_strcmp0(name, protocol::RUN_SCRIPT) != 0) return FALSE;
  const bool ran = run_script(page, message);
  webkit_user_message_send_reply(
      message,
      webkit_user_message_new(ran ? protocol::SCRIPT_RAN : protocol::SCRIPT_FAILED, nullptr));
  return TRUE;
}

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(on_page_message), nullptr);
}

void on_window_object_cleared(WebKitScriptWorld*, WebKitWebPage* page, WebKitFrame* frame,
                              gpointer) {
  if (!webkit_frame_is_main_frame(frame)) return;
  g_object_set_data_full(G_OBJECT(page), PAGE_CONTEXT, webkit_frame_get_js_context(frame),
                         g_object_unref);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  // The program's own zero core limit is inherited; this process keeps it from being raised.
  const rlimit none{0, 0};
  static_cast<void>(setrlimit(RLIMIT_CORE, &none));
  static_cast<void>(prctl(PR_SET_DUMPABLE, 0, 0, 0, 0));
  g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), nullptr);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(on_window_object_cleared), nullptr);
}

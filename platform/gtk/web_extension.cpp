#include "platform/gtk/web_extension.hpp"

#include <fcntl.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/gtk/web_extension_protocol.hpp"

namespace velmora::platform::gtk {

namespace protocol = web_extension_protocol;
using namespace host;

std::optional<std::string> find_web_extension_folder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  const std::filesystem::path folder = program.parent_path() / ".." / VELMORA_WEB_EXTENSION_FOLDER;
  if (!std::filesystem::is_regular_file(folder / VELMORA_WEB_EXTENSION_FILE, error)) {
    return std::nullopt;
  }
  return folder.lexically_normal().string();
}

WebExtension::~WebExtension() {
  if (context_ == nullptr) return;
  g_signal_handlers_disconnect_by_data(context_, this);
  g_object_remove_weak_pointer(G_OBJECT(context_), reinterpret_cast<gpointer*>(&context_));
}

void WebExtension::attach(WebKitWebContext* context, std::string folder) {
  context_ = context;
  g_object_add_weak_pointer(G_OBJECT(context_), reinterpret_cast<gpointer*>(&context_));
  folder_ = std::move(folder);
  g_signal_connect(context, "initialize-web-extensions", G_CALLBACK(on_initialize), this);
  g_signal_connect(context, "user-message-received", G_CALLBACK(on_message), this);
}

void WebExtension::on_initialize(WebKitWebContext* context, gpointer data) {
  webkit_web_context_set_web_extensions_directory(
      context, static_cast<WebExtension*>(data)->folder_.c_str());
}

gboolean WebExtension::on_message(WebKitWebContext*, WebKitUserMessage* message, gpointer data) {
  if (g_strcmp0(webkit_user_message_get_name(message), protocol::LOADED) != 0) return FALSE;
  static_cast<WebExtension*>(data)->loaded_ = true;
  return TRUE;
}

bool WebExtension::run_script(WebKitWebView* view, std::string_view script,
                              GCancellable* cancellable) {
  if (!loaded_) return false;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  // The whole script goes in before the page reads it: a pipe as large as it needs.
  if (script.size() > 65536) static_cast<void>(fcntl(ends[1], F_SETPIPE_SZ, script.size()));
  std::size_t written = 0;
  while (written < script.size()) {
    const ssize_t n = write(ends[1], script.data() + written, script.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  close(ends[1]);
  if (written < script.size()) {
    close(ends[0]);
    return false;
  }
  GUnixFDList* fds = g_unix_fd_list_new_from_array(&ends[0], 1);  // takes the read end
  WebKitUserMessage* message = webkit_user_message_new_with_fd_list(
      protocol::RUN_SCRIPT, g_variant_new_uint64(script.size()), fds);
  g_object_unref(fds);
  webkit_web_view_send_message_to_page(view, message, cancellable, on_reply, this);
  return true;
}

void WebExtension::on_reply(GObject* source, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  WebKitUserMessage* reply =
      webkit_web_view_send_message_to_page_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    g_error_free(error);
    return;  // the host has ended
  }
  auto& self = *static_cast<WebExtension*>(data);
  if (error != nullptr) {
    self.log_(LogLevel::Warning, std::string("a script did not reach the page: ") + error->message);
    g_error_free(error);
  } else if (g_strcmp0(webkit_user_message_get_name(reply), protocol::SCRIPT_RAN) != 0) {
    self.log_(LogLevel::Warning, "a script failed in the page");
  }
  if (reply != nullptr) g_object_unref(reply);
}

}  // namespace velmora::platform::gtk

#include "platform/gtk/web_extension.hpp"

#include <fcntl.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/gtk/web_extension_protocol.hpp"

namespace velmora::platform::gtk {

namespace protocol = web_extension_protocol;
using namespace host;

std::string web_extension_folder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return (program.parent_path() / ".." / VELMORA_WEB_EXTENSION_FOLDER).lexically_normal().string();
}

namespace {

// WebKit's sandbox makes these anew and takes none of them from outside.
bool sandbox_refuses(const std::filesystem::path& folder) {
  auto part = folder.begin();
  if (part == folder.end() || ++part == folder.end()) return true;
  return *part == "proc" || *part == "sys" || *part == "dev";
}

}  // namespace

WebExtension::~WebExtension() {
  if (context_ == nullptr) return;
  g_signal_handlers_disconnect_by_data(context_, this);
  g_object_remove_weak_pointer(G_OBJECT(context_), reinterpret_cast<gpointer*>(&context_));
}

void WebExtension::attach(WebKitWebContext* context, std::string folder) {
  context_ = context;
  g_object_add_weak_pointer(G_OBJECT(context_), reinterpret_cast<gpointer*>(&context_));
  folder_ = std::move(folder);
  const std::filesystem::path file = std::filesystem::path(folder_) / VELMORA_WEB_EXTENSION_FILE;
  std::error_code error;
  if (folder_.empty()) {
    missing_ = "the program cannot tell where it is, nor so where its web process extension is";
    return;
  }
  if (!std::filesystem::is_regular_file(file, error)) {
    missing_ = "its web process extension " + file.string() + " is missing";
    return;
  }
  g_signal_connect(context, "initialize-web-extensions", G_CALLBACK(on_initialize), this);
  // Read-only inside the sandbox, where the web process sees only what it is given; outside, a
  // path it already sees.
  if (sandbox_refuses(folder_)) {
    unreachable_ = "; WebKit's sandbox cannot be given its folder " + folder_;
  } else {
    webkit_web_context_add_path_to_sandbox(context, folder_.c_str(), TRUE);
  }
}

void WebExtension::on_initialize(WebKitWebContext* context, gpointer data) {
  webkit_web_context_set_web_extensions_directory(
      context, static_cast<WebExtension*>(data)->folder_.c_str());
}

void WebExtension::greet(WebKitWebView* view, GCancellable* cancellable) {
  loaded_ = false;
  const unsigned generation = ++generation_;
  if (!missing_.empty()) {
    answer(generation, false, missing_);
    return;
  }
  webkit_web_view_send_message_to_page(view, webkit_user_message_new(protocol::HELLO, nullptr),
                                       cancellable, on_hello, new Greeting{this, generation});
}

void WebExtension::on_hello(GObject* source, GAsyncResult* result, gpointer data) {
  const Greeting greeting = *static_cast<Greeting*>(data);
  delete static_cast<Greeting*>(data);
  GError* error = nullptr;
  WebKitUserMessage* reply =
      webkit_web_view_send_message_to_page_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    g_error_free(error);
    return;  // the host has ended
  }
  WebExtension& self = *greeting.self;
  if (error != nullptr) {
    // Unhandled: WebKit's own part of the web process is there, ours is not. Anything else
    // comes with the process's end, which the view reports; the host's bound covers the rest.
    if (g_error_matches(error, WEBKIT_USER_MESSAGE_ERROR, WEBKIT_USER_MESSAGE_UNHANDLED_MESSAGE)) {
      self.answer(
          greeting.generation, false,
          "the web process did not load its extension from " + self.folder_ + self.unreachable_);
    } else {
      self.log_(LogLevel::Warning,
                std::string("the web process's extension did not answer: ") + error->message);
    }
    g_error_free(error);
    return;
  }
  GVariant* parameters = webkit_user_message_get_parameters(reply);
  if (g_strcmp0(webkit_user_message_get_name(reply), protocol::HELLO) != 0 ||
      parameters == nullptr || !g_variant_is_of_type(parameters, G_VARIANT_TYPE_STRING)) {
    self.answer(greeting.generation, false,
                "the web process's extension answered in an unknown way");
  } else {
    const char* why = g_variant_get_string(parameters, nullptr);
    self.answer(greeting.generation, why[0] == '\0', why);
  }
  g_object_unref(reply);
}

void WebExtension::answer(unsigned generation, bool loaded, std::string_view why) {
  if (generation != generation_) return;  // for a page, or a process, that is gone
  loaded_ = loaded;
  answer_(loaded, why);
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

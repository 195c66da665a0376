#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/log_line.hpp"

namespace velmora::platform::gtk {

// The folder of the program's extension for WebKit's web process, relative to the program's own
// folder (as installed: bin/ and lib/velmora/web-extensions/), if the extension is there.
std::optional<std::string> find_web_extension_folder();

// The program's extension in WebKit's web process: it makes that process non-dumpable and runs
// scripts whose text comes through a pipe, so that WebKit's buffers in this process (which
// nobody wipes) never hold a script that carries a password.
class WebExtension {
 public:
  using Log = std::function<void(host::LogLevel, std::string_view)>;
  explicit WebExtension(Log log) : log_(std::move(log)) {}
  ~WebExtension();
  WebExtension(const WebExtension&) = delete;
  WebExtension& operator=(const WebExtension&) = delete;

  // Makes the context's web processes load the extension from `folder`.
  void attach(WebKitWebContext* context, std::string folder);

  // Runs the script in the view's page through the extension; false, having done nothing, when
  // no web process has loaded it or the script cannot be handed over: run it another way then.
  bool run_script(WebKitWebView* view, std::string_view script, GCancellable* cancellable);

 private:
  static void on_initialize(WebKitWebContext* context, gpointer data);
  static gboolean on_message(WebKitWebContext*, WebKitUserMessage* message, gpointer data);
  static void on_reply(GObject* source, GAsyncResult* result, gpointer data);

  Log log_;
  WebKitWebContext* context_ = nullptr;  // weak
  std::string folder_;
  bool loaded_ = false;
};

}  // namespace velmora::platform::gtk

#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <string_view>

#include "host/log_line.hpp"

namespace velmora::platform::gtk {

// The folder of the program's extension for WebKit's web process, relative to the program's own
// folder (as installed: bin/ and lib/velmora/web-extensions/); empty when the program cannot
// tell where it is itself.
std::string web_extension_folder();

// The program's extension in WebKit's web process: it makes that process non-dumpable and runs
// scripts whose text comes through a pipe, so that WebKit's buffers in this process (which
// nobody wipes) never hold a script that carries a password. The program learns for each page
// whether the web process holding it loaded the extension: it greets the page and the
// extension answers.
class WebExtension {
 public:
  using Log = std::function<void(host::LogLevel, std::string_view)>;
  // The answer to a greeting: whether the extension protects the page's web process, else why
  // not.
  using Answer = std::function<void(bool loaded, std::string_view why)>;
  WebExtension(Log log, Answer answer) : log_(std::move(log)), answer_(std::move(answer)) {}
  ~WebExtension();
  WebExtension(const WebExtension&) = delete;
  WebExtension& operator=(const WebExtension&) = delete;

  // Makes the context's web processes load the extension from `folder`, which WebKit's sandbox,
  // where it is on, gets to read. Call before the context starts a web process.
  void attach(WebKitWebContext* context, std::string folder);

  // Asks the web process that now holds the view's page (a committed load) whether it loaded
  // the extension; the answer comes through Answer, unless a later greeting came first. Until a
  // yes, run_script does nothing.
  void greet(WebKitWebView* view, GCancellable* cancellable);

  // Runs the script in the view's page through the extension; false, having done nothing, when
  // the page's web process has not said it loaded it, or the script cannot be handed over.
  bool run_script(WebKitWebView* view, std::string_view script, GCancellable* cancellable);

 private:
  struct Greeting {
    WebExtension* self;
    unsigned generation;
  };
  static void on_initialize(WebKitWebContext* context, gpointer data);
  static void on_hello(GObject* source, GAsyncResult* result, gpointer data);
  static void on_reply(GObject* source, GAsyncResult* result, gpointer data);
  void answer(unsigned generation, bool loaded, std::string_view why);

  Log log_;
  Answer answer_;
  WebKitWebContext* context_ = nullptr;  // weak
  std::string folder_;
  // Why no web process can load it, known before any starts; empty if none is known.
  std::string missing_;
  // What the sandbox, where it is on, cannot reach.
  std::string unreachable_;
  unsigned generation_ = 0;  // of the page greeted last
  bool loaded_ = false;
};

}  // namespace velmora::platform::gtk

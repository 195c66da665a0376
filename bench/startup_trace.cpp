// Where the start-up time goes: loaded with LD_PRELOAD into Velmora or the floor window, it
// stands in for the GTK, GIO and WebKit calls that mark each step and appends, the first time
// each step happens, "STEP MS" to the file named by VELMORA_TRACE_FILE, in milliseconds after
// VELMORA_TRACE_T0 (CLOCK_MONOTONIC nanoseconds at the exec, set by velmora-startup-probe), in
// the process VELMORA_TRACE_PID only: the web processes inherit the preload.
// The real calls run unchanged (found with dlsym(RTLD_NEXT)). A benchmark tool, never shipped.
#include <dlfcn.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <string>

namespace {

double ms_since_exec() {
  static const double t0 = [] {
    const char* text = std::getenv("VELMORA_TRACE_T0");
    return text != nullptr ? std::strtod(text, nullptr) : 0.0;
  }();
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec) - t0) / 1e6;
}

// Each step once: the first time is the start-up's.
void mark(const std::string& step) {
  static std::mutex lock;
  static std::set<std::string> seen;
  const double ms = ms_since_exec();
  const std::lock_guard<std::mutex> guard(lock);
  if (!seen.insert(step).second) return;
  const char* path = std::getenv("VELMORA_TRACE_FILE");
  const char* pid = std::getenv("VELMORA_TRACE_PID");
  if (path == nullptr || pid == nullptr || std::strtol(pid, nullptr, 10) != getpid()) return;
  if (std::FILE* out = std::fopen(path, "a")) {
    std::fprintf(out, "%s %.1f\n", step.c_str(), ms);
    std::fclose(out);
  }
}

template <typename F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

gboolean gtk_init_check(int* argc, char*** argv) {
  static const auto next = real<gboolean (*)(int*, char***)>("gtk_init_check");
  const gboolean up = next(argc, argv);
  mark("gtk_up");
  return up;
}

void gtk_init(int* argc, char*** argv) {
  static const auto next = real<void (*)(int*, char***)>("gtk_init");
  next(argc, argv);
  mark("gtk_up");
}

// WebKit starts its web and network processes through GIO.
GSubprocess* g_subprocess_launcher_spawnv(GSubprocessLauncher* launcher, const gchar* const* argv,
                                          GError** error) {
  static const auto next =
      real<GSubprocess* (*)(GSubprocessLauncher*, const gchar* const*, GError**)>(
          "g_subprocess_launcher_spawnv");
  const bool web = argv != nullptr && argv[0] != nullptr && std::strstr(argv[0], "WebProcess");
  if (web) mark("web_process_spawn_called");
  GSubprocess* process = next(launcher, argv, error);
  if (web) mark("web_process_spawned");
  return process;
}

// The web view's set-up starts with the context; the window is realized just before the load.
WebKitWebContext* webkit_web_context_get_default() {
  static const auto next = real<WebKitWebContext* (*)()>("webkit_web_context_get_default");
  mark("web_view_setup");
  return next();
}

void gtk_widget_realize(GtkWidget* widget) {
  static const auto next = real<void (*)(GtkWidget*)>("gtk_widget_realize");
  // WebKit realizes an offscreen window of its own while it sets up.
  const bool window = GTK_IS_WINDOW(widget) && !GTK_IS_OFFSCREEN_WINDOW(widget);
  if (window) mark("realize_called");
  next(widget);
  if (window) mark("realized");
}

void webkit_web_view_load_uri(WebKitWebView* view, const gchar* uri) {
  static const auto next = real<void (*)(WebKitWebView*, const gchar*)>("webkit_web_view_load_uri");
  mark("load_called");
  next(view, uri);
}

void webkit_web_view_load_html(WebKitWebView* view, const gchar* html, const gchar* base) {
  static const auto next =
      real<void (*)(WebKitWebView*, const gchar*, const gchar*)>("webkit_web_view_load_html");
  mark("load_called");
  next(view, html, base);
}

void webkit_uri_scheme_request_finish_with_response(WebKitURISchemeRequest* request,
                                                    WebKitURISchemeResponse* response) {
  static const auto next = real<void (*)(WebKitURISchemeRequest*, WebKitURISchemeResponse*)>(
      "webkit_uri_scheme_request_finish_with_response");
  mark("document_served");
  next(request, response);
}

// The host reads the value of every page message; the first is "ready".
JSCValue* webkit_javascript_result_get_js_value(WebKitJavascriptResult* result) {
  static const auto next =
      real<JSCValue* (*)(WebKitJavascriptResult*)>("webkit_javascript_result_get_js_value");
  mark("ready_received");
  return next(result);
}

void webkit_web_view_evaluate_javascript(WebKitWebView* view, const char* script, gssize length,
                                         const char* world, const char* source,
                                         GCancellable* cancellable, GAsyncReadyCallback callback,
                                         gpointer data) {
  static const auto next =
      real<void (*)(WebKitWebView*, const char*, gssize, const char*, const char*, GCancellable*,
                    GAsyncReadyCallback, gpointer)>("webkit_web_view_evaluate_javascript");
  mark("mount_sent");
  next(view, script, length, world, source, cancellable, callback, data);
}

JSCValue* webkit_web_view_evaluate_javascript_finish(WebKitWebView* view, GAsyncResult* result,
                                                     GError** error) {
  static const auto next = real<JSCValue* (*)(WebKitWebView*, GAsyncResult*, GError**)>(
      "webkit_web_view_evaluate_javascript_finish");
  mark("mount_run");
  return next(view, result, error);
}

cairo_surface_t* webkit_web_view_get_snapshot_finish(WebKitWebView* view, GAsyncResult* result,
                                                     GError** error) {
  static const auto next = real<cairo_surface_t* (*)(WebKitWebView*, GAsyncResult*, GError**)>(
      "webkit_web_view_get_snapshot_finish");
  cairo_surface_t* picture = next(view, result, error);
  mark("picture_taken");
  return picture;
}

void gtk_window_present(GtkWindow* window) {
  static const auto next = real<void (*)(GtkWindow*)>("gtk_window_present");
  mark("show_called");
  next(window);
}

void gtk_widget_show_all(GtkWidget* widget) {
  static const auto next = real<void (*)(GtkWidget*)>("gtk_widget_show_all");
  if (GTK_IS_WINDOW(widget)) mark("show_called");
  next(widget);
}

// Velmora's host drops the picture that covers the view (a drawing area) once the page reports
// the frame after its mount as shown.
void gtk_widget_destroy(GtkWidget* widget) {
  static const auto next = real<void (*)(GtkWidget*)>("gtk_widget_destroy");
  if (GTK_IS_DRAWING_AREA(widget)) mark("own_frames_drawn");
  next(widget);
}

}  // extern "C"

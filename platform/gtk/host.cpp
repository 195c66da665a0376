// The Linux host: a GTK window filled with a WebKitGTK web view; the host core decides, this file
// only makes the calls.
#include <atk/atk.h>
#include <gtk/gtk.h>
#include <string.h>
#include <webkit2/webkit2.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "build_info.hpp"
#include "host/app_scheme.hpp"
#include "host/default_icon.hpp"
#include "host/host_core.hpp"
#include "platform/gtk/focus_ring.hpp"
#include "platform/gtk/key_filter.hpp"
#include "platform/gtk/log_sink.hpp"
#include "platform/gtk/web_environment.hpp"
#include "platform/gtk/web_extension.hpp"
#include "platform/gtk/window_background.hpp"
#include "platform/main_window.hpp"
#include "webui/start_script.hpp"

namespace velmora::platform {

using namespace host;

namespace {

constexpr char LOG_DOMAIN[] = "host";

// WebKit paints a page only while its view is mapped, and the first frame arrives well after
// the window has become viewable (the X server fills it with its background at once): a window
// shown as it is would be empty for that time. So the web process paints a picture of the page
// while the window is hidden; the picture is the window's background from the moment it maps,
// and covers the view until the page reports frames of its own.
class Host final : public HostSteps {
 public:
  Host(const LaunchConfig& config, std::string_view document, webui::Session& session)
      : config_(config),
        core_(*this, session, document, config.bounds),
        // Drawn beside GTK's start-up, which leaves a processor idle.
        icon_pixels_(std::async(std::launch::async | std::launch::deferred,
                                [] { return default_icon_rgba(); })) {}
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  HostCore& core() { return core_; }
  int run();

  // HostSteps
  bool create_window() override;
  bool awaits_protection() const override { return true; }
  void load_start_document() override;
  void run_script(webui::Reply::Kind kind, std::string_view script) override;
  void announce(std::string_view text) override;
  bool take_picture() override;
  void show() override;
  void drop_picture() override;
  void recover(Recovery recovery) override;
  void end_web_process() override;
  void tell_user(const FailureText& text) override;
  void quit() override;
  void arm(Bound bound, std::chrono::milliseconds wait) override;
  void disarm(Bound bound) override;
  void open_externally(std::string_view url) override;
  void log(LogLevel level, std::string_view message) override;

 private:
  static void serve_request(WebKitURISchemeRequest* request, gpointer data);
  static gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                WebKitPolicyDecisionType type, gpointer data);
  static void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* message,
                                gpointer data);
  static void on_mounted(GObject* source, GAsyncResult* result, gpointer data);
  static void on_snapshot(GObject* source, GAsyncResult* result, gpointer data);
  static gboolean draw_cover(GtkWidget* cover, cairo_t* cr, gpointer data);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                        gpointer data);
  static void on_responsiveness(WebKitWebView* view, GParamSpec*, gpointer data);
  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                                 gpointer data);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data);
  static void on_destroy(GtkWidget*, gpointer data);
  static gboolean on_bound(gpointer data);
  static gboolean on_window_event(GtkWidget*, GdkEvent*, gpointer data);
  static gboolean on_picture_bound(gpointer data);

  WebKitWebView* make_web_view();
  GtkWidget* make_standard_menu_bar();
  void set_icon();
  void release_picture();

  struct Timer {
    Host* host;
    Bound bound;
    guint source = 0;
  };

  const LaunchConfig& config_;
  HostCore core_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  GtkWidget* overlay_ = nullptr;
  GtkWidget* cover_ = nullptr;  // the picture of the page, until the page paints on screen
  cairo_surface_t* picture_ = nullptr;
  gtk::WindowBackground background_;
  // The page has painted, but the window is not on screen yet: the picture stays until it is.
  bool picture_waits_for_window_ = false;
  guint picture_bound_ = 0;
  // Calls still on their way when the host ends never reach it.
  GCancellable* pending_ = g_cancellable_new();
  std::array<Timer, 6> timers_{Timer{this, Bound::Ready},      Timer{this, Bound::Painted},
                               Timer{this, Bound::Creation},   Timer{this, Bound::Unresponsive},
                               Timer{this, Bound::SessionEnd}, Timer{this, Bound::Protection}};
  bool ending_web_process_ = false;  // terminated by us because it stopped answering
  bool loop_running_ = false;
  std::future<std::vector<std::uint8_t>> icon_pixels_;
  bool icon_set_ = false;
  gtk::WebExtension extension_{
      [this](LogLevel level, std::string_view m) { log(level, m); },
      [this](bool loaded, std::string_view why) { core_.on_protection(loaded, why); }};
};

// WebKit gives up with a fatal message when its processes cannot start; no main loop runs then.
[[noreturn]] void exit_on_fatal_message(std::string_view message) {
  const FailureText text = describe_failure(HostFailure::WebViewCouldNotStart, message);
  std::fprintf(stderr, "velmora: %s\n", text.summary.c_str());
  std::_Exit(FAILURE_EXIT_STATUS);
}

bool cancelled(GError* error) {
  return error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

gboolean refuse(GtkWidget*) {
  return TRUE;
}

gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer) {
  return gtk::is_browser_key(event->keyval, static_cast<GdkModifierType>(event->state));
}

// GTK's inspector reads and changes the window's widgets and the view's settings. Its keys are
// swallowed above; this stops whatever else the user's GTK settings bind to it (a style sheet's
// key bindings).
gboolean refuse_debugging(GtkWindow* window, gboolean, gpointer) {
  g_signal_stop_emission_by_name(window, "enable-debugging");
  return FALSE;
}

// Zoom gestures: handlers connected here run before the web view's own.
gboolean on_view_event(GtkWidget*, GdkEvent* event, gpointer) {
  if (event->type == GDK_TOUCHPAD_PINCH) return TRUE;
  if (event->type == GDK_SCROLL) return (event->scroll.state & GDK_CONTROL_MASK) != 0;
  return FALSE;
}

GdkPixbuf* make_icon(const std::vector<std::uint8_t>& rgba) {
  GBytes* bytes = g_bytes_new(rgba.data(), rgba.size());
  GdkPixbuf* icon = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, DEFAULT_ICON_SIZE,
                                              DEFAULT_ICON_SIZE, DEFAULT_ICON_SIZE * 4);
  g_bytes_unref(bytes);
  return icon;
}

GtkWidget* make_menu_item(GtkWidget* menu, const char* label, GCallback activate, gpointer data) {
  GtkWidget* item = gtk_menu_item_new_with_mnemonic(label);
  g_signal_connect(item, "activate", activate, data);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  return item;
}

Host::~Host() {
  g_cancellable_cancel(pending_);
  for (Timer& timer : timers_) {
    if (timer.source != 0) g_source_remove(timer.source);
  }
  release_picture();
  if (window_ != nullptr) gtk_widget_destroy(window_);
  g_object_unref(pending_);
}

int Host::run() {
  core_.start();
  if (!core_.ended()) {
    loop_running_ = true;
    gtk_main();
    loop_running_ = false;
  }
  return core_.exit_status();
}

bool Host::create_window() {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, config_.window.title.c_str());
  gtk_window_set_default_size(window, config_.window.width, config_.window.height);
  gtk_window_set_resizable(window, config_.window.resizable ? TRUE : FALSE);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  g_signal_connect(window_, "key-press-event", G_CALLBACK(on_key_press), nullptr);
  g_signal_connect(window_, "enable-debugging", G_CALLBACK(refuse_debugging), nullptr);
  gtk_widget_add_events(window_, GDK_VISIBILITY_NOTIFY_MASK);
  g_signal_connect(window_, "map-event", G_CALLBACK(on_window_event), this);
  g_signal_connect(window_, "visibility-notify-event", G_CALLBACK(on_window_event), this);

  view_ = make_web_view();
  overlay_ = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(overlay_), GTK_WIDGET(view_));
  if (config_.menu == MenuBar::Standard) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(box), make_standard_menu_bar(), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), overlay_, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window_), box);
    gtk_widget_show_all(box);
  } else {
    gtk_container_add(GTK_CONTAINER(window_), overlay_);
    gtk_widget_show_all(overlay_);
  }
  gtk::keep_focus_in_page(window, view_);
  return true;
}

void Host::load_start_document() {
  webkit_web_view_load_uri(view_, std::string(START_URL).c_str());
  // The view was made with the window: the page's own wait starts now.
  core_.on_navigating();
  // Realized while the web process starts, long before the page is laid out, which it is then
  // at the window's size.
  gtk_widget_realize(window_);
}

// Done while the web process paints the picture: this process has nothing else to do then,
// whereas while the web process starts it waits for answers from this one.
void Host::set_icon() {
  if (icon_set_) return;
  icon_set_ = true;
  GdkPixbuf* icon = make_icon(icon_pixels_.get());
  gtk_window_set_icon(GTK_WINDOW(window_), icon);
  g_object_unref(icon);
}

void Host::run_script(webui::Reply::Kind kind, std::string_view script) {
  const bool mount = kind == webui::Reply::Kind::Mount;
  // A patch may carry a password, and so may the mount of a page brought back after its web
  // process went: past WebKit's buffers in this process where it can be. The first mount holds
  // none, and its completion starts the first frame's picture.
  const bool first_mount = mount && core_.state() != HostState::Shown;
  if (!first_mount && extension_.run_script(view_, script, pending_)) return;
  webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, pending_, mount ? on_mounted : nullptr,
                                      mount ? this : nullptr);
}

// On the window's accessible object, which atk-bridge turns into AT-SPI's object:announcement;
// without a bridge (no accessibility bus) nobody listens and the signal costs nothing.
void Host::announce(std::string_view text) {
  if (window_ == nullptr) return;
  AtkObject* accessible = gtk_widget_get_accessible(window_);
  const std::string spoken(text);
#if ATK_CHECK_VERSION(2, 50, 0)
  g_signal_emit_by_name(accessible, "notification", spoken.c_str(), ATK_LIVE_POLITE);
#else
  // ATK before 2.46 has no such signal, and a screen reader nothing to speak it with.
  if (g_signal_lookup("announcement", G_OBJECT_TYPE(accessible)) == 0) return;
  g_signal_emit_by_name(accessible, "announcement", spoken.c_str());
#endif
}

bool Host::take_picture() {
  webkit_web_view_get_snapshot(view_, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE,
                               pending_, on_snapshot, this);
  set_icon();
  background_.prepare(window_);
  return true;
}

void Host::show() {
  set_icon();  // before the window maps, where the picture was never asked for
  if (picture_ != nullptr) {
    // GTK resets the background of a window that is not app-paintable whenever its style
    // changes, as a window manager's first messages make it do; the view covers the window.
    gtk_widget_set_app_paintable(window_, TRUE);
    background_.set(window_, picture_);
    cover_ = gtk_drawing_area_new();
    g_signal_connect(cover_, "draw", G_CALLBACK(draw_cover), this);
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), cover_);
    gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(overlay_), cover_, TRUE);
    gtk_widget_show(cover_);
  } else {
    background_.discard();
  }
  gtk_window_present(GTK_WINDOW(window_));
}

// A window manager maps the window when it gets round to it, which may be well after the page has
// painted: a window that becomes viewable without its background shows whatever was behind it
// until this process draws. So the picture stays until the window is on screen, within the bound
// the page has for painting.
void Host::drop_picture() {
  if (picture_ != nullptr && window_ != nullptr && !background_.viewable(window_)) {
    if (!picture_waits_for_window_) {
      picture_waits_for_window_ = true;
      picture_bound_ =
          g_timeout_add(static_cast<guint>(config_.bounds.painted.count()), on_picture_bound, this);
    }
    return;
  }
  release_picture();
}

gboolean Host::on_window_event(GtkWidget*, GdkEvent*, gpointer data) {
  auto& host = *static_cast<Host*>(data);
  if (host.picture_waits_for_window_ && host.background_.viewable(host.window_)) {
    host.release_picture();
  }
  return FALSE;
}

gboolean Host::on_picture_bound(gpointer data) {
  auto& host = *static_cast<Host*>(data);
  host.picture_bound_ = 0;
  host.log(LogLevel::Warning, "the window was not on screen in " +
                                  std::to_string(host.config_.bounds.painted.count()) +
                                  " ms after the page painted; its picture goes");
  host.release_picture();
  return G_SOURCE_REMOVE;
}

void Host::release_picture() {
  picture_waits_for_window_ = false;
  if (picture_bound_ != 0) {
    g_source_remove(picture_bound_);
    picture_bound_ = 0;
  }
  if (cover_ != nullptr) {
    gtk_widget_destroy(cover_);
    cover_ = nullptr;
  }
  if (picture_ != nullptr) {
    cairo_surface_destroy(picture_);
    picture_ = nullptr;
    if (window_ != nullptr) {
      background_.clear(window_);
      gtk_widget_set_app_paintable(window_, FALSE);
    }
  }
}

// WebKit starts a new web process for the load; the page comes back with the current state.
void Host::recover(Recovery) {
  webkit_web_view_load_uri(view_, std::string(START_URL).c_str());
  core_.on_navigating();
}

void Host::end_web_process() {
  ending_web_process_ = true;
  webkit_web_view_terminate_web_process(view_);
}

void Host::tell_user(const FailureText& text) {
  std::fprintf(stderr, "velmora: %s\n", text.summary.c_str());
  if (!text.advice.empty()) {
    std::fprintf(stderr, "velmora: %.*s\n", static_cast<int>(text.advice.size()),
                 text.advice.data());
  }
}

void Host::quit() {
  if (loop_running_) gtk_main_quit();
}

void Host::arm(Bound bound, std::chrono::milliseconds wait) {
  disarm(bound);
  Timer& timer = timers_[static_cast<std::size_t>(bound)];
  timer.source = g_timeout_add(static_cast<guint>(wait.count()), on_bound, &timer);
}

void Host::disarm(Bound bound) {
  Timer& timer = timers_[static_cast<std::size_t>(bound)];
  if (timer.source != 0) g_source_remove(timer.source);
  timer.source = 0;
}

gboolean Host::on_bound(gpointer data) {
  auto& timer = *static_cast<Timer*>(data);
  timer.source = 0;
  timer.host->core_.on_bound_passed(timer.bound);
  return G_SOURCE_REMOVE;
}

void Host::open_externally(std::string_view url) {
  if (config_.open_external) config_.open_external(url);
}

void Host::log(LogLevel level, std::string_view message) {
  const GLogLevelFlags flags = level == LogLevel::Error     ? G_LOG_LEVEL_CRITICAL
                               : level == LogLevel::Warning ? G_LOG_LEVEL_WARNING
                                                            : G_LOG_LEVEL_INFO;
  g_log(LOG_DOMAIN, flags, "%.*s", static_cast<int>(message.size()), message.data());
}

void Host::serve_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto& host = *static_cast<Host*>(data);
  const SchemeResponse reply = host.core_.respond(webkit_uri_scheme_request_get_uri(request));
  // The body is static or the caller's start document, which outlives the loop.
  GInputStream* body = g_memory_input_stream_new_from_data(
      reply.body.data(), static_cast<gssize>(reply.body.size()), nullptr);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(body, static_cast<gint64>(reply.body.size()));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(reply.status),
                                        std::string(reply.reason).c_str());
  const std::string type(reply.content_type);
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const HttpHeader& header : reply.headers()) {
    soup_message_headers_append(headers, std::string(header.name).c_str(),
                                std::string(header.value).c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(body);
}

gboolean Host::decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                             WebKitPolicyDecisionType type, gpointer data) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto& host = *static_cast<Host*>(data);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A link the user clicked: a script's or a refresh's navigation is of another type, and one
  // that a script starts in a click handler carries the click's gesture.
  const bool user_initiated =
      webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
      webkit_navigation_action_is_user_gesture(action);
  if (host.core_.allow_navigation(uri, type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION,
                                  user_initiated)) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

void Host::on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* message,
                             gpointer data) {
  auto& host = *static_cast<Host*>(data);
  JSCValue* value = webkit_javascript_result_get_js_value(message);
  if (!jsc_value_is_string(value)) return;
  char* text = jsc_value_to_string(value);
  host.core_.on_page_message(text);
  g_free(text);
}

void Host::on_mounted(GObject* source, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (value != nullptr) g_object_unref(value);
  if (!cancelled(error)) {
    // A result that cannot cross to this process is no failure; a script that threw is.
    const bool threw = error != nullptr && g_error_matches(error, WEBKIT_JAVASCRIPT_ERROR,
                                                           WEBKIT_JAVASCRIPT_ERROR_SCRIPT_FAILED);
    static_cast<Host*>(data)->core_.on_mount_ran(threw, threw ? error->message : "");
  }
  if (error != nullptr) g_error_free(error);
}

void Host::on_snapshot(GObject* source, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  cairo_surface_t* picture =
      webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
  const bool gone = cancelled(error);
  if (error != nullptr) g_error_free(error);
  if (gone) {
    if (picture != nullptr) cairo_surface_destroy(picture);
    return;
  }
  auto& host = *static_cast<Host*>(data);
  // Too late once the window is shown without it.
  if (host.core_.state() != HostState::MountSent && picture != nullptr) {
    cairo_surface_destroy(picture);
    picture = nullptr;
  }
  host.picture_ = picture;
  host.core_.on_picture(picture != nullptr);
}

gboolean Host::draw_cover(GtkWidget* cover, cairo_t* cr, gpointer data) {
  const auto& host = *static_cast<Host*>(data);
  // The picture has the view's device pixels.
  cairo_scale(cr,
              gtk_widget_get_allocated_width(cover) /
                  static_cast<double>(cairo_image_surface_get_width(host.picture_)),
              gtk_widget_get_allocated_height(cover) /
                  static_cast<double>(cairo_image_surface_get_height(host.picture_)));
  cairo_set_source_surface(cr, host.picture_, 0, 0);
  cairo_paint(cr);
  return TRUE;
}

void Host::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                     gpointer data) {
  auto& host = *static_cast<Host*>(data);
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) {
    // Ours: on close, or because it stopped answering.
    if (!std::exchange(host.ending_web_process_, false)) return;
    host.core_.on_web_process_gone("it stopped answering");
    return;
  }
  host.core_.on_web_process_gone(
      reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "it ran out of memory" : "");
}

void Host::on_responsiveness(WebKitWebView* view, GParamSpec*, gpointer data) {
  auto& host = *static_cast<Host*>(data);
  if (webkit_web_view_get_is_web_process_responsive(view)) {
    host.core_.on_web_process_responsive();
  } else {
    host.core_.on_web_process_unresponsive();
  }
}

gboolean Host::on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                              gpointer data) {
  auto& host = *static_cast<Host*>(data);
  if (std::string_view(uri) == START_URL) host.core_.on_load_failed(error->message);
  return TRUE;
}

// From the commit on, the page lives in the web process that answers: greeted there while the
// document loads, so that the answer is in long before the page's "ready".
void Host::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto& host = *static_cast<Host*>(data);
  host.extension_.greet(view, host.pending_);
}

void Host::on_destroy(GtkWidget*, gpointer data) {
  auto& host = *static_cast<Host*>(data);
  host.window_ = nullptr;
  host.core_.on_closed();
}

// The host's standard menu bar, for entry points that do not ask for none.
GtkWidget* Host::make_standard_menu_bar() {
  GtkWidget* bar = gtk_menu_bar_new();
  struct Command {
    const char* label;
    const char* command;
  };
  static constexpr Command EDIT_COMMANDS[] = {{"Cu_t", WEBKIT_EDITING_COMMAND_CUT},
                                              {"_Copy", WEBKIT_EDITING_COMMAND_COPY},
                                              {"_Paste", WEBKIT_EDITING_COMMAND_PASTE},
                                              {"Select _All", WEBKIT_EDITING_COMMAND_SELECT_ALL}};
  GtkWidget* edit = gtk_menu_new();
  for (const Command& c : EDIT_COMMANDS) {
    GtkWidget* item = make_menu_item(
        edit, c.label, G_CALLBACK(+[](GtkMenuItem* self, gpointer view) {
          const auto* name = static_cast<const char*>(g_object_get_data(G_OBJECT(self), "command"));
          webkit_web_view_execute_editing_command(WEBKIT_WEB_VIEW(view), name);
        }),
        view_);
    g_object_set_data(G_OBJECT(item), "command", const_cast<char*>(c.command));
  }
  GtkWidget* edit_item = gtk_menu_item_new_with_mnemonic("_Edit");
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(edit_item), edit);
  gtk_menu_shell_append(GTK_MENU_SHELL(bar), edit_item);

  GtkWidget* window_menu = gtk_menu_new();
  make_menu_item(window_menu, "_Close", G_CALLBACK(+[](GtkMenuItem*, gpointer window) {
                   gtk_window_close(GTK_WINDOW(window));
                 }),
                 window_);
  GtkWidget* window_item = gtk_menu_item_new_with_mnemonic("_Window");
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(window_item), window_menu);
  gtk_menu_shell_append(GTK_MENU_SHELL(bar), window_item);
  return bar;
}

WebKitWebView* Host::make_web_view() {
  // Nothing of a run is kept: no cookies, cache or HSTS database on disk, and no store that two
  // instances would lock against each other.
  WebKitWebContext* context = webkit_web_context_new_ephemeral();
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_register_uri_scheme(context, std::string(APP_SCHEME).c_str(), serve_request,
                                         this, nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context), std::string(APP_SCHEME).c_str());
  extension_.attach(context, gtk::web_extension_folder());

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const std::string start_script(webui::start_script());
  WebKitUserScript* script =
      webkit_user_script_new(start_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  const std::string handler(webui::MESSAGE_HANDLER);
  g_signal_connect(content, ("script-message-received::" + handler).c_str(),
                   G_CALLBACK(on_script_message), this);
  webkit_user_content_manager_register_script_message_handler(content, handler.c_str());

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // Software rendering paints this small page sooner and with less memory than GL.
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_default_charset(settings, "utf-8");

  auto* view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                   "user-content-manager", content, "settings", settings, nullptr));
  g_object_unref(settings);
  g_object_unref(content);
  g_object_unref(context);  // the view holds it

  g_signal_connect(view, "event", G_CALLBACK(on_view_event), nullptr);
  g_signal_connect(view, "decide-policy", G_CALLBACK(decide_policy), this);
  g_signal_connect(view, "context-menu", G_CALLBACK(refuse), nullptr);
  g_signal_connect(view, "print", G_CALLBACK(refuse), nullptr);
  g_signal_connect(view, "enter-fullscreen", G_CALLBACK(refuse), nullptr);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
  g_signal_connect(view, "notify::is-web-process-responsive", G_CALLBACK(on_responsiveness), this);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
  return view;
}

}  // namespace

int run_main_window(const LaunchConfig& config, std::string_view start_document,
                    webui::Session& session) {
  gtk::install_log_sink(exit_on_fatal_message);
  gtk::set_web_environment();

  Host host(config, start_document, session);
  // Desktops link the window to its entry and icon by this name (WM class, Wayland app id).
  g_set_prgname(VELMORA_APP_ID);
  if (!gtk_init_check(nullptr, nullptr)) {
    host.core().fail(HostFailure::WindowCouldNotOpen,
                     "cannot open the display (is DISPLAY or WAYLAND_DISPLAY set?)");
    return host.core().exit_status();
  }
  gdk_set_program_class(VELMORA_APP_ID);  // after gtk_init, which sets its own from the above
  return host.run();
}

}  // namespace velmora::platform

#include "platform/main_window.hpp"

#include <gtk/gtk.h>
#include <string.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "build_info.hpp"
#include "platform/app_scheme.hpp"
#include "platform/default_icon.hpp"
#include "platform/gtk/key_filter.hpp"
#include "platform/gtk/log_sink.hpp"
#include "platform/gtk/window_background.hpp"
#include "platform/navigation_policy.hpp"
#include "text/secure_wipe.hpp"
#include "webui/start_script.hpp"

namespace velmora::platform {

namespace {

struct Host {
  const LaunchConfig& config;
  std::string_view document;
  webui::Session& session;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  GtkWidget* overlay = nullptr;
  GtkWidget* cover = nullptr;  // the picture of the page, until the page paints
  cairo_surface_t* cover_picture = nullptr;
  bool mount_sent = false;
  bool shown = false;
  bool loop_running = false;
  int exit_status = 0;
};

// The window is still hidden or about to go: the user learns why on stderr.
void fail(Host& host, const std::string& why) {
  if (host.exit_status != 0) return;
  std::fprintf(stderr, "velmora: %s\n", why.c_str());
  host.exit_status = 1;
  if (host.loop_running) gtk_main_quit();
}

// WebKit gives up with a fatal message when its processes cannot start.
[[noreturn]] void exit_on_fatal_message(std::string_view message) {
  std::fprintf(stderr, "velmora: the web view failed: %.*s\n", static_cast<int>(message.size()),
               message.data());
  std::_Exit(1);
}

void serve_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto& host = *static_cast<Host*>(data);
  const SchemeResponse reply =
      respond_to_scheme_request(webkit_uri_scheme_request_get_uri(request), host.document);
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
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy",
                              std::string(CONTENT_SECURITY_POLICY).c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(body);
}

gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                       WebKitPolicyDecisionType type, gpointer data) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  const auto& host = *static_cast<Host*>(data);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const NavigationDecision verdict = decide_navigation(uri);
  // One window per process: even an address of our own never opens a second one.
  if (verdict == NavigationDecision::Allow &&
      type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  webkit_policy_decision_ignore(decision);
  if (verdict == NavigationDecision::OpenExternally && host.config.open_external) {
    host.config.open_external(uri);
  }
  return TRUE;
}

// WebKit paints a page only while its view is mapped, and the first frame arrives well after
// the window has become viewable (the X server fills it with its background at once): a window
// shown as it is would be empty for that time. So the web process paints a picture of the page
// while the window is hidden; the picture is the window's background from the moment it maps,
// and covers the view until the view has drawn frames of its own.
constexpr char AFTER_TWO_FRAMES[] =
    "await new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done)));";

void remove_cover(Host& host) {
  if (host.cover != nullptr) {
    gtk_widget_destroy(host.cover);
    host.cover = nullptr;
  }
  if (host.cover_picture != nullptr) {
    cairo_surface_destroy(host.cover_picture);
    host.cover_picture = nullptr;
    if (host.window != nullptr) {
      gtk::set_window_background(host.window, nullptr);
      gtk_widget_set_app_paintable(host.window, FALSE);
    }
  }
}

void on_view_painted(GObject* source, GAsyncResult* result, gpointer data) {
  auto& host = *static_cast<Host*>(data);
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source),
                                                                          result, nullptr);
  if (value != nullptr) g_object_unref(value);
  remove_cover(host);
}

gboolean draw_cover(GtkWidget* cover, cairo_t* cr, gpointer data) {
  const auto& host = *static_cast<Host*>(data);
  // The picture has the view's device pixels.
  cairo_scale(cr,
              gtk_widget_get_allocated_width(cover) /
                  static_cast<double>(cairo_image_surface_get_width(host.cover_picture)),
              gtk_widget_get_allocated_height(cover) /
                  static_cast<double>(cairo_image_surface_get_height(host.cover_picture)));
  cairo_set_source_surface(cr, host.cover_picture, 0, 0);
  cairo_paint(cr);
  return TRUE;
}

void show_window(Host& host) {
  if (host.cover_picture != nullptr) {
    // GTK resets the background of a window that is not app-paintable whenever its style
    // changes, as a window manager's first messages make it do; the view covers the window.
    gtk_widget_set_app_paintable(host.window, TRUE);
    gtk::set_window_background(host.window, host.cover_picture);
    host.cover = gtk_drawing_area_new();
    g_signal_connect(host.cover, "draw", G_CALLBACK(draw_cover), &host);
    gtk_overlay_add_overlay(GTK_OVERLAY(host.overlay), host.cover);
    gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(host.overlay), host.cover, TRUE);
    gtk_widget_show(host.cover);
  }
  gtk_window_present(GTK_WINDOW(host.window));
  host.shown = true;
  // Animation frames run only once the view is mapped; the second one comes after the view has
  // shown the first.
  webkit_web_view_call_async_javascript_function(host.view, AFTER_TWO_FRAMES, -1, nullptr, nullptr,
                                                 nullptr, nullptr, on_view_painted, &host);
}

void on_snapshot(GObject* source, GAsyncResult* result, gpointer data) {
  auto& host = *static_cast<Host*>(data);
  // Without a picture the window is still shown: an empty moment beats no window.
  host.cover_picture =
      webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
  if (host.exit_status == 0) show_window(host);
}

void on_mounted(GObject* source, GAsyncResult* result, gpointer data) {
  auto& host = *static_cast<Host*>(data);
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (value != nullptr) g_object_unref(value);
  // A result that cannot cross to this process is no failure; a script that threw is.
  const bool threw = error != nullptr && g_error_matches(error, WEBKIT_JAVASCRIPT_ERROR,
                                                         WEBKIT_JAVASCRIPT_ERROR_SCRIPT_FAILED);
  if (threw) {
    fail(host, std::string("the main view could not be rendered: ") + error->message);
  } else if (host.exit_status == 0) {
    webkit_web_view_get_snapshot(host.view, WEBKIT_SNAPSHOT_REGION_VISIBLE,
                                 WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr, on_snapshot, &host);
  }
  if (error != nullptr) g_error_free(error);
}

void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer data) {
  auto& host = *static_cast<Host*>(data);
  JSCValue* value = webkit_javascript_result_get_js_value(message);
  if (!jsc_value_is_string(value)) return;
  char* text = jsc_value_to_string(value);
  std::optional<std::string> script = host.session.on_message(text);
  g_free(text);
  if (!script) return;
  // The first script is the mount: the window appears once it has run, never empty.
  const bool is_mount = !host.mount_sent;
  host.mount_sent = true;
  webkit_web_view_evaluate_javascript(
      host.view, script->data(), static_cast<gssize>(script->size()), nullptr, nullptr, nullptr,
      is_mount ? on_mounted : nullptr, is_mount ? &host : nullptr);
  // A patch may carry a password; WebKit has its own copy by now.
  text::secure_wipe(script->data(), script->size());
}

void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                               gpointer data) {
  auto& host = *static_cast<Host*>(data);
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;  // our own doing, on close
  const char* why = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                        ? "the web view ran out of memory"
                        : "the web view's process stopped";
  fail(host, why);  // the window goes once the loop has ended, not inside WebKit's signal
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
  auto& host = *static_cast<Host*>(data);
  if (!host.shown && std::string_view(uri) == START_URL) {
    fail(host, std::string("the web view could not load the main view: ") + error->message);
  }
  return TRUE;
}

gboolean refuse(GtkWidget*) {
  return TRUE;
}

gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer) {
  return gtk::is_browser_key(event->keyval, static_cast<GdkModifierType>(event->state));
}

// Zoom gestures: handlers connected here run before the web view's own.
gboolean on_view_event(GtkWidget*, GdkEvent* event, gpointer) {
  if (event->type == GDK_TOUCHPAD_PINCH) return TRUE;
  if (event->type == GDK_SCROLL) return (event->scroll.state & GDK_CONTROL_MASK) != 0;
  return FALSE;
}

void on_destroy(GtkWidget*, gpointer data) {
  auto& host = *static_cast<Host*>(data);
  host.window = nullptr;
  if (host.loop_running) gtk_main_quit();
}

GdkPixbuf* make_icon() {
  std::vector<std::uint8_t> rgba = default_icon_rgba();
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

// The host's standard menu bar, for entry points that do not ask for none.
GtkWidget* make_standard_menu_bar(Host& host) {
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
        host.view);
    g_object_set_data(G_OBJECT(item), "command", const_cast<char*>(c.command));
  }
  GtkWidget* edit_item = gtk_menu_item_new_with_mnemonic("_Edit");
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(edit_item), edit);
  gtk_menu_shell_append(GTK_MENU_SHELL(bar), edit_item);

  GtkWidget* window_menu = gtk_menu_new();
  make_menu_item(window_menu, "_Close", G_CALLBACK(+[](GtkMenuItem*, gpointer window) {
                   gtk_window_close(GTK_WINDOW(window));
                 }),
                 host.window);
  GtkWidget* window_item = gtk_menu_item_new_with_mnemonic("_Window");
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(window_item), window_menu);
  gtk_menu_shell_append(GTK_MENU_SHELL(bar), window_item);
  return bar;
}

WebKitWebView* make_web_view(Host& host) {
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_register_uri_scheme(context, std::string(APP_SCHEME).c_str(), serve_request,
                                         &host, nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context), std::string(APP_SCHEME).c_str());

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const std::string start_script(webui::start_script());
  WebKitUserScript* script =
      webkit_user_script_new(start_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  const std::string handler(webui::MESSAGE_HANDLER);
  g_signal_connect(content, ("script-message-received::" + handler).c_str(),
                   G_CALLBACK(on_script_message), &host);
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

  g_signal_connect(view, "event", G_CALLBACK(on_view_event), nullptr);
  g_signal_connect(view, "decide-policy", G_CALLBACK(decide_policy), &host);
  g_signal_connect(view, "context-menu", G_CALLBACK(refuse), nullptr);
  g_signal_connect(view, "print", G_CALLBACK(refuse), nullptr);
  g_signal_connect(view, "enter-fullscreen", G_CALLBACK(refuse), nullptr);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), &host);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), &host);
  return view;
}

}  // namespace

int launch(const LaunchConfig& config, std::string_view start_document, webui::Session& session) {
  gtk::install_log_sink(exit_on_fatal_message);
  // These would make the page inspectable whatever the settings say.
  g_unsetenv("WEBKIT_INSPECTOR_SERVER");
  g_unsetenv("WEBKIT_INSPECTOR_HTTP_SERVER");

  // Desktops link the window to its entry and icon by this name (WM class, Wayland app id).
  g_set_prgname(VELMORA_APP_ID);
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "velmora: cannot open the display (is DISPLAY or WAYLAND_DISPLAY set?)\n");
    return 1;
  }
  gdk_set_program_class(VELMORA_APP_ID);  // after gtk_init, which sets its own from the above

  Host host{config, start_document, session};
  host.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(host.window);
  gtk_window_set_title(window, config.window.title.c_str());
  gtk_window_set_default_size(window, config.window.width, config.window.height);
  gtk_window_set_resizable(window, config.window.resizable ? TRUE : FALSE);
  g_signal_connect(host.window, "destroy", G_CALLBACK(on_destroy), &host);
  g_signal_connect(host.window, "key-press-event", G_CALLBACK(on_key_press), nullptr);

  host.view = make_web_view(host);
  host.overlay = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(host.overlay), GTK_WIDGET(host.view));
  if (config.menu == MenuBar::Standard) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(box), make_standard_menu_bar(host), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), host.overlay, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(host.window), box);
    gtk_widget_show_all(box);
  } else {
    gtk_container_add(GTK_CONTAINER(host.window), host.overlay);
    gtk_widget_show_all(host.overlay);
  }
  // The page is laid out at the window's size before the window is shown.
  gtk_widget_realize(host.window);
  webkit_web_view_load_uri(host.view, std::string(START_URL).c_str());
  // Drawn while the web process starts; the window is still hidden.
  GdkPixbuf* icon = make_icon();
  gtk_window_set_icon(window, icon);
  g_object_unref(icon);

  host.loop_running = true;
  gtk_main();
  host.loop_running = false;
  remove_cover(host);
  if (host.window != nullptr) gtk_widget_destroy(host.window);
  return host.exit_status;
}

}  // namespace velmora::platform

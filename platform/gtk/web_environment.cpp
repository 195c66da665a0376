#include "platform/gtk/web_environment.hpp"

#include <array>
#include <optional>
#include <string>

namespace velmora::platform::gtk {

namespace {

struct Override {
  const char* name;
  const char* value;  // nullptr: removed
  std::optional<std::string> original = std::nullopt;
};

std::array<Override, 11>& overrides() {
  static std::array<Override, 11> all{{
      // These would make the page inspectable whatever the settings say.
      {"WEBKIT_INSPECTOR_SERVER", nullptr},
      {"WEBKIT_INSPECTOR_HTTP_SERVER", nullptr},
      {"WEBKIT_INSPECTOR_RESOURCES_PATH", nullptr},
      // These choose the code WebKit runs in its processes: another injected bundle (in place of
      // WebKit's own, which loads the program's extension), other process executables, or a
      // program started in front of each process (the last two only in developer builds).
      {"WEBKIT_INJECTED_BUNDLE_PATH", nullptr},
      {"WEBKIT_EXEC_PATH", nullptr},
      {"WEB_PROCESS_CMD_PREFIX", nullptr},
      {"NETWORK_PROCESS_CMD_PREFIX", nullptr},
      {"GPU_PROCESS_CMD_PREFIX", nullptr},
      // GTK_DEBUG=interactive opens GTK's inspector on the window, where the view's widgets
      // and their properties can be read and changed.
      {"GTK_DEBUG", nullptr},
      // The page is small and its work is the host's: the interpreter runs it as fast as a JIT
      // would, without executable pages to map or compile into.
      {"JSC_useJIT", "0"},
      // The view is painted in software; probing for the GPU buffer-sharing renderer it never
      // uses holds the web process back and costs this process memory (bench/startup.sh).
      {"WEBKIT_DISABLE_DMABUF_RENDERER", "1"},
  }};
  return all;
}

}  // namespace

void set_web_environment() {
  static bool applied = false;
  if (applied) return;  // a second call would take the overrides for what the user had
  applied = true;
  for (Override& o : overrides()) {
    if (const char* was = g_getenv(o.name)) o.original = was;
    if (o.value == nullptr) {
      g_unsetenv(o.name);
    } else {
      g_setenv(o.name, o.value, TRUE);
    }
  }
}

GAppLaunchContext* make_original_environment_context() {
  GAppLaunchContext* context = g_app_launch_context_new();
  for (const Override& o : overrides()) {
    if (o.original) {
      g_app_launch_context_setenv(context, o.name, o.original->c_str());
    } else {
      g_app_launch_context_unsetenv(context, o.name);
    }
  }
  return context;
}

}  // namespace velmora::platform::gtk

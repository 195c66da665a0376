#include "platform/gtk/web_environment.hpp"

#include <gtest/gtest.h>

namespace velmora::platform::gtk {
namespace {

// WebKit's processes get the overrides; the default browser gets what the user had: a value
// of their own, no value, or a variable this program removes.
TEST(WebEnvironment, OverridesStayOutOfTheProgramsItStarts) {
  const struct {
    const char* name;
    const char* users;     // what the user had; nullptr: unset
    const char* web_sees;  // in this process and WebKit's; nullptr: removed
  } cases[] = {
      {"JSC_useJIT", "1", "0"},
      {"WEBKIT_DISABLE_DMABUF_RENDERER", nullptr, "1"},
      {"WEBKIT_INSPECTOR_SERVER", "127.0.0.1:9222", nullptr},
      {"WEBKIT_INSPECTOR_HTTP_SERVER", nullptr, nullptr},
      {"GTK_DEBUG", "interactive", nullptr},
  };
  for (const auto& c : cases) {
    if (c.users) {
      g_setenv(c.name, c.users, TRUE);
    } else {
      g_unsetenv(c.name);
    }
  }

  set_web_environment();
  for (const auto& c : cases) {
    if (c.web_sees) {
      EXPECT_STREQ(g_getenv(c.name), c.web_sees) << c.name;
    } else {
      EXPECT_EQ(g_getenv(c.name), nullptr) << c.name;
    }
  }

  set_web_environment();  // again: what the user had is still known
  GAppLaunchContext* context = make_original_environment_context();
  gchar** environment = g_app_launch_context_get_environment(context);
  for (const auto& c : cases) {
    if (c.users) {
      EXPECT_STREQ(g_environ_getenv(environment, c.name), c.users) << c.name;
    } else {
      EXPECT_EQ(g_environ_getenv(environment, c.name), nullptr) << c.name;
    }
  }
  EXPECT_NE(g_environ_getenv(environment, "PATH"), nullptr);  // the rest as it is
  g_strfreev(environment);
  g_object_unref(context);
}

}  // namespace
}  // namespace velmora::platform::gtk

#include "platform/gtk/web_environment.hpp"

#include <gtest/gtest.h>

namespace velmora::platform::gtk {
namespace {

// WebKit's processes get the overrides; the default browser gets what the user had: a value
// of their own, no value, or a variable this program removes.
TEST(WebEnvironment, OverridesStayOutOfTheProgramsItStarts) {
  g_setenv("JSC_useJIT", "1", TRUE);
  g_unsetenv("WEBKIT_DISABLE_DMABUF_RENDERER");
  g_setenv("WEBKIT_INSPECTOR_SERVER", "127.0.0.1:9222", TRUE);
  g_unsetenv("WEBKIT_INSPECTOR_HTTP_SERVER");

  set_web_environment();
  EXPECT_STREQ(g_getenv("JSC_useJIT"), "0");
  EXPECT_STREQ(g_getenv("WEBKIT_DISABLE_DMABUF_RENDERER"), "1");
  EXPECT_EQ(g_getenv("WEBKIT_INSPECTOR_SERVER"), nullptr);
  EXPECT_EQ(g_getenv("WEBKIT_INSPECTOR_HTTP_SERVER"), nullptr);

  set_web_environment();  // again: what the user had is still known
  GAppLaunchContext* context = make_original_environment_context();
  gchar** environment = g_app_launch_context_get_environment(context);
  EXPECT_STREQ(g_environ_getenv(environment, "JSC_useJIT"), "1");
  EXPECT_EQ(g_environ_getenv(environment, "WEBKIT_DISABLE_DMABUF_RENDERER"), nullptr);
  EXPECT_STREQ(g_environ_getenv(environment, "WEBKIT_INSPECTOR_SERVER"), "127.0.0.1:9222");
  EXPECT_EQ(g_environ_getenv(environment, "WEBKIT_INSPECTOR_HTTP_SERVER"), nullptr);
  EXPECT_NE(g_environ_getenv(environment, "PATH"), nullptr);  // the rest as it is
  g_strfreev(environment);
  g_object_unref(context);
}

}  // namespace
}  // namespace velmora::platform::gtk

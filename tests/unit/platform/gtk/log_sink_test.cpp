#include "platform/gtk/log_sink.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace velmora::platform::gtk {
namespace {

// 2021-03-04T05:06:07.089Z
constexpr gint64 SOME_TIME = 1614834367089123;

TEST(LogSink, FormatsOneLinePerMessageFromInfoUp) {
  EXPECT_EQ(format_log_line(G_LOG_LEVEL_WARNING, "Gtk", "no theme\n", SOME_TIME),
            "2021-03-04T05:06:07.089Z WARNING Gtk: no theme\n");
  EXPECT_EQ(format_log_line(G_LOG_LEVEL_INFO, "", "hello", SOME_TIME),
            "2021-03-04T05:06:07.089Z INFO (none): hello\n");
  const auto critical = static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_FLAG_FATAL);
  EXPECT_EQ(format_log_line(critical, "GLib", "x", SOME_TIME),
            "2021-03-04T05:06:07.089Z CRITICAL GLib: x\n");
  EXPECT_EQ(format_log_line(G_LOG_LEVEL_MESSAGE, "WebKit", "m", SOME_TIME),
            "2021-03-04T05:06:07.089Z MESSAGE WebKit: m\n");
  EXPECT_EQ(format_log_line(G_LOG_LEVEL_DEBUG, "Gtk", "noise", SOME_TIME), "");
}

// Runs `body` with standard output sent into a pipe and returns what reached it.
template <typename Body>
std::string capture_stdout(Body body, bool close_reader_first = false) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  dup2(fds[1], STDOUT_FILENO);
  close(fds[1]);
  if (close_reader_first) close(fds[0]);
  body();
  dup2(saved, STDOUT_FILENO);
  close(saved);
  std::string out;
  if (!close_reader_first) {
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
      out.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
  }
  return out;
}

TEST(LogSink, WritesTheLibrariesMessagesToStandardOutput) {
  install_log_sink();
  const std::string out = capture_stdout([] {
    g_log("Gtk", G_LOG_LEVEL_WARNING, "theme %s missing", "Adwaita");
    g_log("WebKit", G_LOG_LEVEL_INFO, "ready");
    g_log("GLib", G_LOG_LEVEL_DEBUG, "not shown");
  });
  const auto first_end = out.find('\n');
  ASSERT_NE(first_end, std::string::npos) << out;
  EXPECT_NE(out.substr(0, first_end).find(" WARNING Gtk: theme Adwaita missing"), std::string::npos)
      << out;
  EXPECT_NE(out.find(" INFO WebKit: ready\n", first_end), std::string::npos) << out;
  EXPECT_EQ(out.find("not shown"), std::string::npos) << out;
}

TEST(LogSink, DropsLinesWhenNobodyReadsAndTheProcessGoesOn) {
  install_log_sink();
  capture_stdout([] { g_log("Gtk", G_LOG_LEVEL_WARNING, "into a closed pipe"); },
                 /*close_reader_first=*/true);
  // Still alive, and no SIGPIPE left pending or ignored for others.
  sigset_t pending;
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
  struct sigaction action {};
  sigaction(SIGPIPE, nullptr, &action);
  EXPECT_EQ(action.sa_handler, SIG_DFL);
}

TEST(LogSinkDeathTest, HandsAFatalMessageToTheHandlerAfterItsLine) {
  EXPECT_EXIT(
      {
        install_log_sink(
            [](std::string_view message) { std::_Exit(message == "cannot go on" ? 7 : 8); });
        g_error("cannot go on");
      },
      testing::ExitedWithCode(7), "");
}

}  // namespace
}  // namespace velmora::platform::gtk

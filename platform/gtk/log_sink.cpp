#include "platform/gtk/log_sink.hpp"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "host/log_line.hpp"

namespace velmora::platform::gtk {

namespace {

const char* level_name(GLogLevelFlags level) {
  if (level & G_LOG_LEVEL_ERROR) return "ERROR";
  if (level & G_LOG_LEVEL_CRITICAL) return "CRITICAL";
  if (level & G_LOG_LEVEL_WARNING) return "WARNING";
  if (level & G_LOG_LEVEL_MESSAGE) return "MESSAGE";
  if (level & G_LOG_LEVEL_INFO) return "INFO";
  return nullptr;
}

// A write to a closed pipe must not end the process, and the disposition of SIGPIPE is left as
// it is (children inherit an ignored one): block it on this thread and swallow our own.
void write_or_drop(std::string_view line) {
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
  sigset_t pending;
  sigpending(&pending);
  const bool was_pending = sigismember(&pending, SIGPIPE) == 1;

  bool broken_pipe = false;
  while (!line.empty()) {
    const ssize_t n = write(STDOUT_FILENO, line.data(), line.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      broken_pipe = n < 0 && errno == EPIPE;
      break;
    }
    line.remove_prefix(static_cast<std::size_t>(n));
  }
  if (broken_pipe && !was_pending) {
    const timespec no_wait{};
    sigtimedwait(&pipe_signal, nullptr, &no_wait);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

std::atomic<FatalMessageHandler> fatal_handler{nullptr};

GLogWriterOutput write_log(GLogLevelFlags level, const GLogField* fields, gsize n_fields,
                           gpointer) {
  std::string_view domain;
  std::string_view message;
  for (gsize i = 0; i < n_fields; ++i) {
    const std::string_view key = fields[i].key;
    if (fields[i].value == nullptr) continue;
    const auto* value = static_cast<const char*>(fields[i].value);
    const std::string_view text =
        fields[i].length < 0 ? std::string_view(value)
                             : std::string_view(value, static_cast<std::size_t>(fields[i].length));
    if (key == "GLIB_DOMAIN") domain = text;
    if (key == "MESSAGE") message = text;
  }
  const std::string line = format_log_line(level, domain, message, g_get_real_time());
  if (!line.empty()) write_or_drop(line);
  // Errors are always fatal; GLib clears the fatal flag of messages from g_log().
  const FatalMessageHandler on_fatal = fatal_handler.load();
  if ((level & (G_LOG_FLAG_FATAL | G_LOG_LEVEL_ERROR)) != 0 && on_fatal != nullptr) {
    on_fatal(message);
  }
  return G_LOG_WRITER_HANDLED;
}

// Standard streams that the process was started without are opened on /dev/null, so that a
// descriptor opened later (the display connection, say) never takes their number.
void ensure_standard_streams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null_fd = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null_fd >= 0 && null_fd != fd) {
      dup2(null_fd, fd);
      close(null_fd);
    }
  }
}

}  // namespace

std::string format_log_line(GLogLevelFlags level, std::string_view domain, std::string_view message,
                            gint64 unix_microseconds) {
  const char* name = level_name(level);
  if (name == nullptr) return {};
  const std::time_t seconds = static_cast<std::time_t>(unix_microseconds / G_USEC_PER_SEC);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  const host::UtcTime time{utc.tm_year + 1900,
                           utc.tm_mon + 1,
                           utc.tm_mday,
                           utc.tm_hour,
                           utc.tm_min,
                           utc.tm_sec,
                           static_cast<int>(unix_microseconds % G_USEC_PER_SEC / 1000)};
  std::string line = host::format_log_line(name, domain, message, time);
  while (!line.empty() && line.back() == '\n') line.pop_back();
  line += '\n';
  return line;
}

void install_log_sink(FatalMessageHandler on_fatal) {
  ensure_standard_streams();
  fatal_handler.store(on_fatal);
  // GLib takes a writer only once per process.
  static std::once_flag installed;
  std::call_once(installed, [] { g_log_set_writer_func(write_log, nullptr, nullptr); });
}

}  // namespace velmora::platform::gtk

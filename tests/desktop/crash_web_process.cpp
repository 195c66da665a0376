// Preloaded into a test's processes: the web view's content process dies as it starts, as with
// a broken web-view runtime, or CRASH_WEB_PROCESS_AFTER_MS after it started. Other processes are
// left alone.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

__attribute__((constructor)) void end_web_process() {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return;
  exe[n] = '\0';
  if (std::strstr(exe, "WebKitWebProcess") == nullptr) return;
  const char* after = std::getenv("CRASH_WEB_PROCESS_AFTER_MS");
  if (after == nullptr) _exit(127);
  const long ms = std::atol(after);
  std::thread([ms] {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    _exit(127);
  }).detach();
}

}  // namespace

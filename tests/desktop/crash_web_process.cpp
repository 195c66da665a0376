// Preloaded into a test's processes: the web view's content process dies as it starts, as with
// a broken web-view runtime. Other processes are left alone.
#include <unistd.h>

#include <cstring>

namespace {

__attribute__((constructor)) void end_web_process() {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return;
  exe[n] = '\0';
  if (std::strstr(exe, "WebKitWebProcess") != nullptr) _exit(127);
}

}  // namespace

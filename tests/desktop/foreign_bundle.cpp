// Named as WebKit's own injected bundle, in a folder of its own: where a process loads it, it
// leaves the file that VELMORA_TEST_MARKER names, as any code it runs could.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace {

__attribute__((constructor)) void leave_marker() {
  const char* marker = std::getenv("VELMORA_TEST_MARKER");
  if (marker == nullptr) return;
  const int fd = open(marker, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) close(fd);
}

}  // namespace

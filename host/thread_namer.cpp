#include "host/thread_namer.hpp"

#include <atomic>

namespace velmora::host {
namespace {

// Read on the workers, set on the main thread before they start.
std::atomic<ThreadNamer> current{nullptr};

}  // namespace

void set_thread_namer(ThreadNamer namer) {
  current.store(namer);
}

ThreadNamer thread_namer() {
  return current.load();
}

}  // namespace velmora::host

#include "engine/os_entropy.hpp"

#ifdef _WIN32
#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#endif

namespace velmora::engine {

#ifdef _WIN32

bool os_random_bytes(std::span<std::uint8_t> out) {
  return BCryptGenRandom(nullptr, out.data(), static_cast<ULONG>(out.size()),
                         BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
}

#else

namespace {

// Long enough for a system that is still gathering its seed at start-up, short enough that a
// window waiting on it answers within the time a user waits for a click.
constexpr int SEED_WAIT_MS = 5000;

long system_getrandom(void* buffer, std::size_t size, unsigned flags) {
  return getrandom(buffer, size, flags);
}

class Descriptor {
 public:
  explicit Descriptor(const char* path) : fd_(open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY)) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool seeded(const LinuxEntropy& system) {
  if (system.seen_seeded->load(std::memory_order_acquire)) return true;
  // Not waited for again once a wait failed: each draw would hold its caller for the bound.
  if (system.seed_wait_failed->load(std::memory_order_acquire)) return false;
  const Descriptor device(system.seeded_device);
  if (device.get() < 0) return false;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(system.seed_wait_ms);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{.fd = device.get(), .events = POLLIN, .revents = 0};
    const int ready = poll(&p, 1, static_cast<int>(left > 0 ? left : 0));
    if (ready < 0 && errno == EINTR) continue;
    if (ready != 1 || (p.revents & POLLIN) == 0) {
      system.seed_wait_failed->store(true, std::memory_order_release);
      return false;
    }
    system.seen_seeded->store(true, std::memory_order_release);
    return true;
  }
}

bool from_random_device(std::span<std::uint8_t> out, const LinuxEntropy& system) {
  if (!seeded(system)) return false;
  const Descriptor device(system.random_device);
  struct stat about {};
  if (device.get() < 0 || fstat(device.get(), &about) != 0 || !system.is_random_device(about)) {
    return false;
  }
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t got = read(device.get(), out.data() + done, out.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

bool is_kernel_random_device(const struct stat& about) {
  return S_ISCHR(about.st_mode) && major(about.st_rdev) == 1 &&
         (minor(about.st_rdev) == 8 || minor(about.st_rdev) == 9);
}

bool linux_random_bytes(std::span<std::uint8_t> out, const LinuxEntropy& system) {
  std::size_t done = 0;
  while (done < out.size()) {
    const long got = system.getrandom(out.data() + done, out.size() - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      if (errno == ENOSYS || errno == EPERM) return from_random_device(out, system);
      return false;
    }
    done += static_cast<std::size_t>(got);
  }
  return true;
}

bool os_random_bytes(std::span<std::uint8_t> out) {
  static std::atomic<bool> seen_seeded{false};
  static std::atomic<bool> seed_wait_failed{false};
  static const LinuxEntropy this_system{.getrandom = &system_getrandom,
                                        .seeded_device = "/dev/random",
                                        .random_device = "/dev/urandom",
                                        .is_random_device = &is_kernel_random_device,
                                        .seed_wait_ms = SEED_WAIT_MS,
                                        .seen_seeded = &seen_seeded,
                                        .seed_wait_failed = &seed_wait_failed};
  return linux_random_bytes(out, this_system);
}

#endif

}  // namespace velmora::engine

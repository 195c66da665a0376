#pragma once

#include <sys/stat.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

namespace velmora::engine {

// Fills `out` from the operating system's random generator. False when the system refused.
bool os_random_bytes(std::span<std::uint8_t> out);

// What the Linux path uses, so that tests can refuse getrandom and point the fallback elsewhere.
struct LinuxEntropy {
  // getrandom(2)'s contract: bytes written, or -1 with errno set.
  long (*getrandom)(void* buffer, std::size_t size, unsigned flags);
  // Readable once the kernel's generator has been seeded; until then /dev/urandom may give
  // output an attacker can predict.
  const char* seeded_device;
  const char* random_device;
  // Whether what was opened as the random device is one: is_kernel_random_device but in tests.
  bool (*is_random_device)(const struct stat& about);
  int seed_wait_ms;
  // Set once seeding has been seen; old kernels (the ones without getrandom) stop /dev/random
  // being readable whenever their estimate runs low, which says nothing about the seed.
  std::atomic<bool>* seen_seeded;
  // Set once a wait for the seed has run out or failed; later draws fail without waiting.
  std::atomic<bool>* seed_wait_failed;
};

// The kernel's generators by Linux's device numbers for them (1:8 and 1:9): a character device
// bound or created in the place of one (/dev/zero, say) gives bytes that are not random.
bool is_kernel_random_device(const struct stat& about);

// getrandom, or where it is refused (ENOSYS: older kernels; EPERM: a seccomp profile) the
// random device, if `is_random_device` takes it, once the generator is seeded. Linux only.
bool linux_random_bytes(std::span<std::uint8_t> out, const LinuxEntropy& system);

}  // namespace velmora::engine

// The Linux entropy path with getrandom refused or failing, and the random device in its place.
#include "engine/os_entropy.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

namespace velmora::engine {
namespace {

constexpr std::uint8_t UNTOUCHED = 0xAA;
constexpr std::uint8_t FROM_GETRANDOM = 0x5A;

long fills(void* buffer, std::size_t size, unsigned) {
  std::fill_n(static_cast<std::uint8_t*>(buffer), size, FROM_GETRANDOM);
  return static_cast<long>(size);
}
// One byte per call, interrupted every other call.
long trickles(void* buffer, std::size_t, unsigned) {
  static bool interrupt = false;
  interrupt = !interrupt;
  if (interrupt) {
    errno = EINTR;
    return -1;
  }
  *static_cast<std::uint8_t*>(buffer) = FROM_GETRANDOM;
  return 1;
}
template <int Error>
long refuses(void*, std::size_t, unsigned) {
  errno = Error;
  return -1;
}
// Any character device, so that one that ends can be read as the random device.
bool any_character_device(const struct stat& about) {
  return S_ISCHR(about.st_mode);
}

class LinuxEntropyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velmora-entropy-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    fifo_ = dir_ + "/never-readable";
    file_ = dir_ + "/plain-file";
    ASSERT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
    // Held open for writing, so that opening it to read does not wait for a writer.
    fifo_writer_ = open(fifo_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fifo_writer_, 0);
    std::ofstream(file_) << std::string(64, 'x');
  }
  void TearDown() override {
    if (fifo_writer_ >= 0) close(fifo_writer_);
    unlink(fifo_.c_str());
    unlink(file_.c_str());
    rmdir(dir_.c_str());
  }

  std::string dir_, fifo_, file_;
  int fifo_writer_ = -1;
};

TEST_F(LinuxEntropyTest, RefusedGetrandomFallsBackToTheSeededDevice) {
  enum class Expect { Getrandom, Device, Nothing };
  struct Case {
    const char* name;
    long (*getrandom)(void*, std::size_t, unsigned);
    std::string seeded_device;
    std::string random_device;
    bool seen_seeded;  // before the call
    bool wait_failed;  // before the call
    Expect expect;
    bool seen_after;
    bool wait_failed_after;
    bool (*is_random_device)(const struct stat&) = &is_kernel_random_device;
  };
  const std::string missing = dir_ + "/missing";
  const std::string urandom = "/dev/urandom";
  const Case cases[] = {
      {"getrandom answers", &fills, missing, missing, false, false, Expect::Getrandom, false,
       false},
      {"getrandom in short, interrupted pieces", &trickles, missing, missing, false, false,
       Expect::Getrandom, false, false},
      {"no getrandom (old kernel)", &refuses<ENOSYS>, "/dev/null", urandom, false, false,
       Expect::Device, true, false},
      {"getrandom forbidden (seccomp)", &refuses<EPERM>, "/dev/null", urandom, false, false,
       Expect::Device, true, false},
      {"the blocking device in its place", &refuses<EPERM>, "/dev/null", "/dev/random", false,
       false, Expect::Device, true, false},
      {"getrandom failing otherwise", &refuses<EIO>, "/dev/null", urandom, false, false,
       Expect::Nothing, false, false},
      {"not seeded yet", &refuses<ENOSYS>, fifo_, urandom, false, false, Expect::Nothing, false,
       true},
      {"seeding seen before", &refuses<ENOSYS>, fifo_, urandom, true, false, Expect::Device, true,
       false},
      // A device that would answer at once is not asked again: the earlier wait ran out.
      {"a wait that ran out before", &refuses<ENOSYS>, "/dev/null", urandom, false, true,
       Expect::Nothing, false, true},
      {"seeding cannot be asked", &refuses<EPERM>, missing, urandom, false, false, Expect::Nothing,
       false, false},
      {"no random device", &refuses<ENOSYS>, "/dev/null", missing, false, false, Expect::Nothing,
       true, false},
      {"a plain file in its place", &refuses<ENOSYS>, "/dev/null", file_, false, false,
       Expect::Nothing, true, false},
      {"/dev/zero in its place", &refuses<EPERM>, "/dev/null", "/dev/zero", false, false,
       Expect::Nothing, true, false},
      {"a device that ends", &refuses<EPERM>, "/dev/null", "/dev/null", false, false,
       Expect::Nothing, true, false, &any_character_device},
  };
  for (const auto& c : cases) {
    std::atomic<bool> seen{c.seen_seeded};
    std::atomic<bool> wait_failed{c.wait_failed};
    const LinuxEntropy system{.getrandom = c.getrandom,
                              .seeded_device = c.seeded_device.c_str(),
                              .random_device = c.random_device.c_str(),
                              .is_random_device = c.is_random_device,
                              .seed_wait_ms = 0,
                              .seen_seeded = &seen,
                              .seed_wait_failed = &wait_failed};
    std::array<std::uint8_t, 32> out{};
    out.fill(UNTOUCHED);
    const bool ok = linux_random_bytes(out, system);
    EXPECT_EQ(ok, c.expect != Expect::Nothing) << c.name;
    if (ok && c.expect == Expect::Getrandom) {
      EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](auto b) { return b == FROM_GETRANDOM; }))
          << c.name;
    }
    if (ok && c.expect == Expect::Device) {
      // 32 bytes of the kernel's: neither left as they were nor all zero.
      EXPECT_FALSE(std::all_of(out.begin(), out.end(), [](auto b) { return b == UNTOUCHED; }))
          << c.name;
      EXPECT_FALSE(std::all_of(out.begin(), out.end(), [](auto b) { return b == 0; })) << c.name;
    }
    EXPECT_EQ(seen.load(), c.seen_after) << c.name;
    EXPECT_EQ(wait_failed.load(), c.wait_failed_after) << c.name;
  }
}

// The real devices, as a system without getrandom would use them.
TEST(LinuxEntropy, RealDevicesGiveRandomBytes) {
  std::atomic<bool> seen{false};
  std::atomic<bool> wait_failed{false};
  const LinuxEntropy system{.getrandom = &refuses<ENOSYS>,
                            .seeded_device = "/dev/random",
                            .random_device = "/dev/urandom",
                            .is_random_device = &is_kernel_random_device,
                            .seed_wait_ms = 5000,
                            .seen_seeded = &seen,
                            .seed_wait_failed = &wait_failed};
  std::array<std::uint8_t, 32> a{}, b{};
  ASSERT_TRUE(linux_random_bytes(a, system));
  ASSERT_TRUE(linux_random_bytes(b, system));
  EXPECT_NE(a, b);
  EXPECT_NE(a, decltype(a){});
}

}  // namespace
}  // namespace velmora::engine

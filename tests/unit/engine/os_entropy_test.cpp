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
#include <ostream>
#include <string>

#include "row_name.hpp"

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

enum class Expect { Getrandom, Device, Nothing };
// A row names its paths: the fixture makes its folder for each test, after the rows are written.
enum class Path { Missing, DevNull, Fifo, PlainFile, Urandom, Random, Zero };
struct Fallback {
  const char* name;
  long (*getrandom)(void*, std::size_t, unsigned);
  Path seeded_device;
  Path random_device;
  bool seen_seeded;  // before the call
  bool wait_failed;  // before the call
  Expect expect;
  bool seen_after;
  bool wait_failed_after;
  bool (*is_random_device)(const struct stat&) = &is_kernel_random_device;
};
void PrintTo(const Fallback& c, std::ostream* os) {
  *os << velmora::testing::test_name_of(c.name);
}

class RefusedGetrandom : public LinuxEntropyTest, public ::testing::WithParamInterface<Fallback> {
 protected:
  std::string path(Path p) const {
    switch (p) {
      case Path::Missing:
        return dir_ + "/missing";
      case Path::DevNull:
        return "/dev/null";
      case Path::Fifo:
        return fifo_;
      case Path::PlainFile:
        return file_;
      case Path::Urandom:
        return "/dev/urandom";
      case Path::Random:
        return "/dev/random";
      case Path::Zero:
        return "/dev/zero";
    }
    return {};
  }
};

TEST_P(RefusedGetrandom, FallsBackToTheSeededDevice) {
  const Fallback& c = GetParam();
  const std::string seeded_device = path(c.seeded_device);
  const std::string random_device = path(c.random_device);
  std::atomic<bool> seen{c.seen_seeded};
  std::atomic<bool> wait_failed{c.wait_failed};
  const LinuxEntropy system{.getrandom = c.getrandom,
                            .seeded_device = seeded_device.c_str(),
                            .random_device = random_device.c_str(),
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

INSTANTIATE_TEST_SUITE_P(
    LinuxEntropy, RefusedGetrandom,
    ::testing::Values(
        Fallback{"getrandom answers", &fills, Path::Missing, Path::Missing, false, false,
                 Expect::Getrandom, false, false},
        Fallback{"getrandom in short, interrupted pieces", &trickles, Path::Missing, Path::Missing,
                 false, false, Expect::Getrandom, false, false},
        Fallback{"no getrandom (old kernel)", &refuses<ENOSYS>, Path::DevNull, Path::Urandom, false,
                 false, Expect::Device, true, false},
        Fallback{"getrandom forbidden (seccomp)", &refuses<EPERM>, Path::DevNull, Path::Urandom,
                 false, false, Expect::Device, true, false},
        Fallback{"the blocking device in its place", &refuses<EPERM>, Path::DevNull, Path::Random,
                 false, false, Expect::Device, true, false},
        Fallback{"getrandom failing otherwise", &refuses<EIO>, Path::DevNull, Path::Urandom, false,
                 false, Expect::Nothing, false, false},
        Fallback{"not seeded yet", &refuses<ENOSYS>, Path::Fifo, Path::Urandom, false, false,
                 Expect::Nothing, false, true},
        Fallback{"seeding seen before", &refuses<ENOSYS>, Path::Fifo, Path::Urandom, true, false,
                 Expect::Device, true, false},
        // A device that would answer at once is not asked again: the earlier wait ran out.
        Fallback{"a wait that ran out before", &refuses<ENOSYS>, Path::DevNull, Path::Urandom,
                 false, true, Expect::Nothing, false, true},
        Fallback{"seeding cannot be asked", &refuses<EPERM>, Path::Missing, Path::Urandom, false,
                 false, Expect::Nothing, false, false},
        Fallback{"no random device", &refuses<ENOSYS>, Path::DevNull, Path::Missing, false, false,
                 Expect::Nothing, true, false},
        Fallback{"a plain file in its place", &refuses<ENOSYS>, Path::DevNull, Path::PlainFile,
                 false, false, Expect::Nothing, true, false},
        Fallback{"/dev/zero in its place", &refuses<EPERM>, Path::DevNull, Path::Zero, false, false,
                 Expect::Nothing, true, false},
        Fallback{"a device that ends", &refuses<EPERM>, Path::DevNull, Path::DevNull, false, false,
                 Expect::Nothing, true, false, &any_character_device}),
    velmora::testing::RowName());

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

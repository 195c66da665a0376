// Locked pages as an unprivileged process gets them: locked within its RLIMIT_MEMLOCK, and over
// it handed out unlocked but as usable. Each case runs in a child of its own, which gives up root
// (whose CAP_IPC_LOCK ignores the limit) and lowers the limit, so nothing of it reaches the others.
#include "platform/locked_pages.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>

namespace velmora::platform {
namespace {

constexpr std::size_t KIB = 1024;

// What the kernel counts as this process's locked memory.
std::size_t locked_kib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmLck:", 0) == 0) return std::stoul(line.substr(6));
  }
  return SIZE_MAX;
}

[[noreturn]] void fail(const char* what, std::size_t a = 0, std::size_t b = 0) {
  std::fprintf(stderr, "%s (%zu, %zu)\n", what, a, b);
  std::_Exit(1);
}

struct Case {
  const char* name;
  std::size_t limit;  // RLIMIT_MEMLOCK
  std::size_t bytes;
  bool locked;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.bytes << " bytes under a limit of " << c.limit;
}

void map_as_unprivileged(const Case& c) {
  constexpr uid_t NOBODY = 65534;
  if (geteuid() == 0 && (setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) fail("cannot give up root");
  const rlimit limit{c.limit, c.limit};
  if (setrlimit(RLIMIT_MEMLOCK, &limit) != 0) fail("cannot lower the limit");
  const std::size_t before = locked_kib();
  auto* pages = static_cast<unsigned char*>(map_locked_pages(c.bytes));
  if (pages == nullptr) fail("no pages");
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t mapped = (c.bytes + page - 1) / page * page;
  const std::size_t expected = before + (c.locked ? mapped / KIB : 0);
  if (locked_kib() != expected) fail("locked KiB before, after", before, locked_kib());
  // Every byte of every page holds what was written, locked or not.
  for (std::size_t i = 0; i < mapped; ++i) pages[i] = static_cast<unsigned char>(i * 7);
  for (std::size_t i = 0; i < mapped; ++i) {
    if (pages[i] != static_cast<unsigned char>(i * 7)) fail("a byte changed at", i);
  }
  unmap_locked_pages(pages, c.bytes);
  if (locked_kib() != before) fail("still locked after the unmap, KiB", locked_kib());
  std::_Exit(0);
}

class LockedPages : public ::testing::TestWithParam<Case> {};

TEST_P(LockedPages, AreLockedWithinTheLimitAndUsableBeyondIt) {
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer's mlock does nothing, so nothing is ever locked under it.
  if (GetParam().locked) GTEST_SKIP() << "mlock is a no-op under AddressSanitizer";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(map_as_unprivileged(GetParam()), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    UnderALowLimit, LockedPages,
    ::testing::Values(Case{"OnePageForOneByte", 256 * KIB, 1, true},
                      Case{"SixtyFourKiBWithinTheLimit", 256 * KIB, 64 * KIB, true},
                      Case{"AMebibyteOverTheLimit", 64 * KIB, 1024 * KIB, false}),
    [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velmora::platform

// The workers: what is posted runs on them, never on the caller's thread, and a system that
// refuses threads leaves an executor with fewer.
#include "host/task_executor.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace velmora::host {
namespace {

TEST(TaskExecutor, RunsPostedTasksOnItsWorkersAndDrainsThemWhenStopped) {
  std::atomic<int> ran = 0;
  std::atomic<int> on_this_thread = 0;
  const auto main_thread = std::this_thread::get_id();
  {
    TaskExecutor executor(2);
    EXPECT_EQ(executor.workers(), 2u);
    for (int i = 0; i < 100; ++i) {
      executor.post([&] {
        if (std::this_thread::get_id() == main_thread) ++on_this_thread;
        ++ran;
      });
    }
  }
  EXPECT_EQ(ran, 100);
  EXPECT_EQ(on_this_thread, 0);
  EXPECT_GE(TaskExecutor().workers(), 1u);
}

// A process limit or a container may refuse threads part of the way: the executor keeps what it
// got and still runs what is posted; with none, it is stopped all the same.
class ThreadsTheSystemRefuses : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ThreadsTheSystemRefuses, AreDoneWithout) {
  const std::size_t granted = GetParam();
  std::size_t started = 0;
  const auto refusing = [&](std::function<void()> run) {
    if (started == granted) {
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    ++started;
    return std::thread(std::move(run));
  };
  std::atomic<int> ran = 0;
  {
    TaskExecutor executor(4, refusing);
    EXPECT_EQ(executor.workers(), granted);
    EXPECT_EQ(executor.wanted(), 4u);
    for (int i = 0; i < 10; ++i) executor.post([&] { ++ran; });
  }
  EXPECT_EQ(ran, granted > 0 ? 10 : 0);
}

INSTANTIATE_TEST_SUITE_P(TaskExecutor, ThreadsTheSystemRefuses, ::testing::Values(1u, 0u),
                         [](const ::testing::TestParamInfo<std::size_t>& row) {
                           return row.param == 0 ? std::string("AllOfThem")
                                                 : "AllBut" + std::to_string(row.param);
                         });

}  // namespace
}  // namespace velmora::host

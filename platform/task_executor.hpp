#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora::platform {

// The UI runtime's worker threads, one per logical processor, started before the window and
// stopped when the host ends. None of the program's own code runs on them: renders, actions and
// the clipboard stay on the main thread, so the program's state needs no locks.
class TaskExecutor {
 public:
  // `workers` 0: one per logical processor.
  explicit TaskExecutor(std::size_t workers = 0);
  // Runs the tasks already posted, then joins every worker.
  ~TaskExecutor();
  TaskExecutor(const TaskExecutor&) = delete;
  TaskExecutor& operator=(const TaskExecutor&) = delete;

  std::size_t workers() const { return threads_.size(); }

  // Runs `task` on one of the workers.
  void post(std::function<void()> task);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace velmora::platform

// The UI runtime's worker threads, started with the host core and joined when it ends.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace velmora::host {

// The UI runtime's worker threads, one per logical processor, started before the window and
// stopped when the host ends. None of the program's own code runs on them: renders, actions and
// the clipboard stay on the main thread, so the program's state needs no locks.
class TaskExecutor {
 public:
  // Starts one worker running the given function; throws std::system_error when the system
  // refuses, as std::thread does.
  using ThreadStarter = std::function<std::thread(std::function<void()>)>;

  // `workers` 0: one per logical processor. Where the system refuses a thread (a low process
  // limit, a container's), the executor keeps those it got, none included.
  explicit TaskExecutor(std::size_t workers = 0, const ThreadStarter& start = start_thread);
  // Runs the tasks already posted, then joins every worker.
  ~TaskExecutor();
  TaskExecutor(const TaskExecutor&) = delete;
  TaskExecutor& operator=(const TaskExecutor&) = delete;

  std::size_t workers() const { return threads_.size(); }
  // How many were asked for.
  std::size_t wanted() const { return wanted_; }

  // Runs `task` on one of the workers.
  void post(std::function<void()> task);

 private:
  void work();
  static std::thread start_thread(std::function<void()> run) { return std::thread(std::move(run)); }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
  std::size_t wanted_ = 0;
};

}  // namespace velmora::host

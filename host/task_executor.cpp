#include "host/task_executor.hpp"

#include <system_error>
#include <utility>

#include "host/thread_namer.hpp"

namespace velmora::host {

TaskExecutor::TaskExecutor(std::size_t workers, const ThreadStarter& start) {
  if (workers == 0) workers = std::thread::hardware_concurrency();
  if (workers == 0) workers = 1;  // the count is unknown
  wanted_ = workers;
  threads_.reserve(workers);
  for (std::size_t i = 0; i < workers; ++i) {
    try {
      threads_.push_back(start([this] { work(); }));
    } catch (const std::system_error&) {
      break;  // the ones started run; the main thread needs none of them
    }
  }
}

TaskExecutor::~TaskExecutor() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& thread : threads_) thread.join();
}

void TaskExecutor::post(std::function<void()> task) {
  {
    const std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void TaskExecutor::work() {
  if (const ThreadNamer name = thread_namer()) name("velmora-worker");  // 14 bytes: Linux keeps 15
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) return;  // stopping, and nothing left to run
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

}  // namespace velmora::host

#include "platform/thread_name.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <fstream>
#include <string>
#include <thread>

#include "host/task_executor.hpp"
#include "host/thread_namer.hpp"

namespace velmora::platform {
namespace {

std::string this_thread_name() {
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

// What pgrep and top match: the main thread's name is the process's.
std::string process_name() {
  std::ifstream comm("/proc/self/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

TEST(ThreadName, TheMainThreadNamesTheProcessAsTheProgram) {
  name_main_thread();
  EXPECT_EQ(this_thread_name(), "velmora");
  EXPECT_EQ(process_name(), "velmora");
}

TEST(ThreadName, WorkersAreNamedForTheirJobAndLongNamesAreCut) {
  std::string worker;
  host::set_thread_namer(name_this_thread);
  {
    host::TaskExecutor executor(1);
    executor.post([&] { worker = this_thread_name(); });
  }
  EXPECT_EQ(worker, "velmora-worker");

  std::string cut;
  std::thread([&] {
    name_this_thread("a-name-of-twenty-one");
    cut = this_thread_name();
  }).join();
  EXPECT_EQ(cut, "a-name-of-twent");
}

}  // namespace
}  // namespace velmora::platform

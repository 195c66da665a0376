// What the UI runtime's worker threads cost: starting and stopping them, as every run does once,
// and the resident memory they add.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "host/task_executor.hpp"
#include "host/thread_namer.hpp"
#include "platform/thread_name.hpp"

namespace {

// Resident set of this process in KiB (VmRSS), or 0 where it cannot be read.
long resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmRSS:" && status >> value) return value;
    status.ignore(4096, '\n');
  }
  return 0;
}

void BM_TaskExecutor_StartAndStop(benchmark::State& state) {
  velmora::host::set_thread_namer(velmora::platform::name_this_thread);  // as the program's are
  for (auto _ : state) {
    velmora::host::TaskExecutor executor;
    benchmark::DoNotOptimize(executor.workers());
  }
}
BENCHMARK(BM_TaskExecutor_StartAndStop)->Unit(benchmark::kMicrosecond);

// The resident memory the workers hold while they wait, as a counter.
void BM_TaskExecutor_ResidentWhileIdle(benchmark::State& state) {
  velmora::host::set_thread_namer(velmora::platform::name_this_thread);
  long added = 0;
  for (auto _ : state) {
    const long before = resident_kib();
    velmora::host::TaskExecutor executor;
    added = resident_kib() - before;
  }
  state.counters["resident_KiB"] = static_cast<double>(added);
}
BENCHMARK(BM_TaskExecutor_ResidentWhileIdle)->Iterations(20);

}  // namespace

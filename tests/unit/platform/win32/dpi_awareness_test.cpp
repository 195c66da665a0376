#include "platform/win32/dpi_awareness.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "row_name.hpp"

namespace velmora::platform::win32 {
namespace {

// What the scripted DPI functions answer, and what they were asked.
struct Script {
  bool context_v2 = false;
  bool context_v1 = false;
  bool awareness = false;
  bool aware = false;
  std::vector<std::string> calls;
  DPI_AWARENESS_CONTEXT in_effect = DPI_AWARENESS_CONTEXT_UNAWARE;
};
Script script;

BOOL WINAPI set_context(DPI_AWARENESS_CONTEXT context) {
  if (context == DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) {
    script.calls.push_back("context v2");
    return script.context_v2;
  }
  script.calls.push_back(context == DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE ? "context v1"
                                                                            : "context other");
  return script.context_v1;
}
HRESULT WINAPI set_awareness(int awareness) {
  script.calls.push_back("awareness " + std::to_string(awareness));
  return script.awareness ? S_OK : E_ACCESSDENIED;
}
BOOL WINAPI set_aware() {
  script.calls.push_back("aware");
  return script.aware;
}

DPI_AWARENESS_CONTEXT WINAPI get_context() {
  script.calls.push_back("get context");
  return script.in_effect;
}
BOOL WINAPI same_context(DPI_AWARENESS_CONTEXT left, DPI_AWARENESS_CONTEXT right) {
  return left == right;
}

using Calls = std::vector<std::string>;
struct Row {
  const char* name;
  DpiAwarenessFunctions functions;
  Script answers;
  DpiAwareness declared;
  Calls calls;
};
void PrintTo(const Row& row, std::ostream* os) {
  *os << velmora::testing::test_name_of(row.name);
}

const DpiAwarenessFunctions all_functions{&set_context, &set_awareness, &set_aware};
const DpiAwarenessFunctions before_context{nullptr, &set_awareness, &set_aware};
const DpiAwarenessFunctions before_shcore{nullptr, nullptr, &set_aware};
const DpiAwarenessFunctions with_context_in_effect{&set_context, &set_awareness, &set_aware,
                                                   &get_context, &same_context};

class UsesTheNewestFunction : public ::testing::TestWithParam<Row> {};

TEST_P(UsesTheNewestFunction, ThisSystemHas) {
  const Row& row = GetParam();
  script = row.answers;
  EXPECT_EQ(declare_dpi_awareness(row.functions), row.declared);
  EXPECT_EQ(script.calls, row.calls);
}

INSTANTIATE_TEST_SUITE_P(
    DpiAwareness, UsesTheNewestFunction,
    ::testing::Values(
        Row{"per-monitor v2 accepted",
            all_functions,
            {true, true, true, true, {}},
            DpiAwareness::PerMonitorV2,
            {"context v2"}},
        Row{"v2 refused, v1 accepted",
            all_functions,
            {false, true, true, true, {}},
            DpiAwareness::PerMonitorV1,
            {"context v2", "context v1"}},
        Row{"both contexts refused: nothing older is tried",
            all_functions,
            {false, false, true, true, {}},
            DpiAwareness::NotDeclared,
            {"context v2", "context v1"}},
        Row{"no context function",
            before_context,
            {false, false, true, true, {}},
            DpiAwareness::PerMonitor,
            {"awareness 2"}},
        Row{"SetProcessDpiAwareness refused",
            before_context,
            {false, false, false, true, {}},
            DpiAwareness::NotDeclared,
            {"awareness 2"}},
        Row{"only SetProcessDPIAware",
            before_shcore,
            {false, false, false, true, {}},
            DpiAwareness::System,
            {"aware"}},
        Row{"none of them", {}, {true, true, true, true, {}}, DpiAwareness::NotDeclared, {}},
        // The manifest declared it: the system would refuse every call.
        Row{"per-monitor v2 already in effect",
            with_context_in_effect,
            {false, false, false, false, {}, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2},
            DpiAwareness::PerMonitorV2,
            {"get context"}},
        Row{"another awareness in effect",
            with_context_in_effect,
            {true, true, true, true, {}, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE},
            DpiAwareness::PerMonitorV2,
            {"get context", "context v2"}}),
    velmora::testing::RowName());

TEST(DpiAwareness, FindsThisSystemsFunctionsAndLeavesTheProcessPerMonitorAware) {
  // Windows 10 1703+ and wine 8.0 both have the context function, so shcore stays unloaded.
  const DpiAwarenessFunctions functions = find_dpi_awareness_functions();
  EXPECT_NE(functions.set_process_dpi_awareness_context, nullptr);
  EXPECT_EQ(functions.set_process_dpi_awareness, nullptr);
  EXPECT_NE(functions.set_process_dpi_aware, nullptr);
  EXPECT_EQ(::GetModuleHandleW(L"shcore.dll"), nullptr);

  // Windows takes v2. Wine 8.0 starts every process per-monitor aware, refuses v2 (error 87)
  // and then v1 (error 5, already declared).
  const DpiAwareness declared = declare_dpi_awareness(functions);
  EXPECT_NE(declared, DpiAwareness::PerMonitor);
  EXPECT_NE(declared, DpiAwareness::System);
  EXPECT_EQ(::GetAwarenessFromDpiAwarenessContext(::GetThreadDpiAwarenessContext()),
            DPI_AWARENESS_PER_MONITOR_AWARE);
}

}  // namespace
}  // namespace velmora::platform::win32

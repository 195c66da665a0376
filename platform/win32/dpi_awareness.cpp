#include "platform/win32/dpi_awareness.hpp"

#include "platform/win32/system_function.hpp"

namespace velmora::platform::win32 {
namespace {

constexpr int PROCESS_PER_MONITOR_DPI_AWARE = 2;  // PROCESS_DPI_AWARENESS, shellscalingapi.h

}  // namespace

DpiAwarenessFunctions find_dpi_awareness_functions() {
  using Functions = DpiAwarenessFunctions;
  Functions found;
  found.set_process_dpi_awareness_context =
      find_system_function<Functions::SetContext>(L"user32.dll", "SetProcessDpiAwarenessContext");
  // shcore is only needed, and only loaded, on systems before the context function.
  if (found.set_process_dpi_awareness_context == nullptr) {
    found.set_process_dpi_awareness =
        find_system_function<Functions::SetAwareness>(L"shcore.dll", "SetProcessDpiAwareness");
  }
  found.set_process_dpi_aware =
      find_system_function<Functions::SetAware>(L"user32.dll", "SetProcessDPIAware");
  found.get_thread_dpi_awareness_context =
      find_system_function<Functions::GetContext>(L"user32.dll", "GetThreadDpiAwarenessContext");
  found.are_dpi_awareness_contexts_equal =
      find_system_function<Functions::SameContext>(L"user32.dll", "AreDpiAwarenessContextsEqual");
  return found;
}

DpiAwareness declare_dpi_awareness(const DpiAwarenessFunctions& functions) {
  if (functions.get_thread_dpi_awareness_context != nullptr &&
      functions.are_dpi_awareness_contexts_equal != nullptr &&
      functions.are_dpi_awareness_contexts_equal(functions.get_thread_dpi_awareness_context(),
                                                 DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) {
    return DpiAwareness::PerMonitorV2;
  }
  if (functions.set_process_dpi_awareness_context != nullptr) {
    if (functions.set_process_dpi_awareness_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) {
      return DpiAwareness::PerMonitorV2;
    }
    if (functions.set_process_dpi_awareness_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE)) {
      return DpiAwareness::PerMonitorV1;
    }
    return DpiAwareness::NotDeclared;
  }
  if (functions.set_process_dpi_awareness != nullptr) {
    return SUCCEEDED(functions.set_process_dpi_awareness(PROCESS_PER_MONITOR_DPI_AWARE))
               ? DpiAwareness::PerMonitor
               : DpiAwareness::NotDeclared;
  }
  if (functions.set_process_dpi_aware != nullptr) {
    return functions.set_process_dpi_aware() ? DpiAwareness::System : DpiAwareness::NotDeclared;
  }
  return DpiAwareness::NotDeclared;
}

DpiAwareness declare_dpi_awareness() {
  return declare_dpi_awareness(find_dpi_awareness_functions());
}

}  // namespace velmora::platform::win32

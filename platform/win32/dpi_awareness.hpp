#pragma once

#include <windows.h>

namespace velmora::platform::win32 {

// The process-wide DPI declarations of the Windows versions, newest first; null where this
// system lacks the function.
struct DpiAwarenessFunctions {
  using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);  // Windows 10 1703+
  using SetAwareness = HRESULT(WINAPI*)(int awareness);     // Windows 8.1+, shcore
  using SetAware = BOOL(WINAPI*)();                         // Vista+
  using GetContext = DPI_AWARENESS_CONTEXT(WINAPI*)();      // Windows 10 1607+
  using SameContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT, DPI_AWARENESS_CONTEXT);  // 1607+

  SetContext set_process_dpi_awareness_context = nullptr;
  SetAwareness set_process_dpi_awareness = nullptr;
  SetAware set_process_dpi_aware = nullptr;
  // What is in effect: GetThreadDpiAwarenessContext, AreDpiAwarenessContextsEqual.
  GetContext get_thread_dpi_awareness_context = nullptr;
  SameContext are_dpi_awareness_contexts_equal = nullptr;
};

enum class DpiAwareness { PerMonitorV2, PerMonitorV1, PerMonitor, System, NotDeclared };

// Looks the functions up in this system's DLLs at run time.
DpiAwarenessFunctions find_dpi_awareness_functions();

// Declares the process per-monitor DPI aware with the newest function there is: per-monitor v2,
// else v1; without that function SetProcessDpiAwareness, else SetProcessDPIAware. Where
// per-monitor v2 is already in effect (velmora.exe's manifest declares it, and the system then
// refuses any call) nothing is called. Returns what was declared (NotDeclared when the call
// failed). Call before the first window is created.
DpiAwareness declare_dpi_awareness(const DpiAwarenessFunctions& functions);
DpiAwareness declare_dpi_awareness();

}  // namespace velmora::platform::win32

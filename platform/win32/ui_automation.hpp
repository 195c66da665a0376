#pragma once

#include <windows.h>
// After windows.h, which they need.
#include <uiautomationcore.h>

namespace velmora::platform::win32 {

// uiautomationcoreapi.h's values; mingw-w64's header does not compile as C++.
inline constexpr LONG UIA_ROOT_OBJECT_ID = -25;  // UiaRootObjectId
inline constexpr HRESULT UIA_ELEMENT_NOT_AVAILABLE = static_cast<HRESULT>(0x80040201);

// UI Automation's functions from the system's uiautomationcore.dll, the enums as the ints they
// are; each null where the system lacks it (the notification came with Windows 10 1709, the
// disconnection with Windows 8, and wine has neither).
struct UiAutomationFunctions {
  using HostProviderFromHwnd = HRESULT(WINAPI*)(HWND, IRawElementProviderSimple**);
  using ReturnRawElementProvider = LRESULT(WINAPI*)(HWND, WPARAM, LPARAM,
                                                    IRawElementProviderSimple*);
  using DisconnectProvider = HRESULT(WINAPI*)(IRawElementProviderSimple*);
  using RaiseNotificationEvent = HRESULT(WINAPI*)(IRawElementProviderSimple*, int kind,
                                                  int processing, BSTR text, BSTR activity);

  HostProviderFromHwnd host_provider_from_hwnd = nullptr;
  ReturnRawElementProvider return_raw_element_provider = nullptr;
  DisconnectProvider disconnect_provider = nullptr;
  RaiseNotificationEvent raise_notification_event = nullptr;
};

// Looks them up in System32's uiautomationcore.dll, loading it if it is not yet loaded.
UiAutomationFunctions find_ui_automation_functions();

}  // namespace velmora::platform::win32

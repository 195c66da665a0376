#pragma once

#include <windows.h>

#include <string_view>

namespace velmora::platform::win32 {

// UiaHostProviderFromHwnd and UiaRaiseNotificationEvent, with the provider as the IUnknown it
// is (IRawElementProviderSimple derives from it) and the enums as the ints they are.
using HostProviderFromHwnd = HRESULT(WINAPI*)(HWND, IUnknown**);
using RaiseNotificationEvent = HRESULT(WINAPI*)(IUnknown*, int kind, int processing, BSTR text,
                                                BSTR activity);

struct UiAutomationFunctions {
  HostProviderFromHwnd host_provider_from_hwnd = nullptr;
  RaiseNotificationEvent raise_notification_event = nullptr;
};

// UI Automation's two functions from the system's uiautomationcore.dll (System32 only); null
// where the system lacks them (the notification came with Windows 10 1709).
UiAutomationFunctions find_ui_automation_functions();

// Has screen readers speak `text` for `window`: a notification that an action completed, which
// replaces any earlier one of ours still waiting. False when nothing was raised: the functions
// are missing or the system refused.
bool announce(HWND window, std::wstring_view text, const UiAutomationFunctions& functions);

}  // namespace velmora::platform::win32

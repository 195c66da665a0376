#include "platform/win32/announcer.hpp"

#include <oleauto.h>

#include "platform/win32/system_function.hpp"

namespace velmora::platform::win32 {
namespace {

constexpr int NOTIFICATION_KIND_ACTION_COMPLETED = 2;             // NotificationKind
constexpr int NOTIFICATION_PROCESSING_IMPORTANT_MOST_RECENT = 1;  // NotificationProcessing
// Names what the notifications are about, so that a newer one replaces an older one.
constexpr wchar_t ACTIVITY[] = L"velmora.status";

}  // namespace

UiAutomationFunctions find_ui_automation_functions() {
  UiAutomationFunctions found;
  found.raise_notification_event = find_system_function<RaiseNotificationEvent>(
      L"uiautomationcore.dll", "UiaRaiseNotificationEvent");
  if (found.raise_notification_event != nullptr) {
    found.host_provider_from_hwnd = find_system_function<HostProviderFromHwnd>(
        L"uiautomationcore.dll", "UiaHostProviderFromHwnd");
  }
  return found;
}

bool announce(HWND window, std::wstring_view text, const UiAutomationFunctions& functions) {
  if (functions.host_provider_from_hwnd == nullptr ||
      functions.raise_notification_event == nullptr) {
    return false;
  }
  IUnknown* provider = nullptr;
  if (FAILED(functions.host_provider_from_hwnd(window, &provider)) || provider == nullptr) {
    return false;
  }
  BSTR shown = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  BSTR activity = ::SysAllocString(ACTIVITY);
  const bool raised = shown != nullptr && activity != nullptr &&
                      SUCCEEDED(functions.raise_notification_event(
                          provider, NOTIFICATION_KIND_ACTION_COMPLETED,
                          NOTIFICATION_PROCESSING_IMPORTANT_MOST_RECENT, shown, activity));
  ::SysFreeString(activity);
  ::SysFreeString(shown);
  provider->Release();
  return raised;
}

}  // namespace velmora::platform::win32

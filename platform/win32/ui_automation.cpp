#include "platform/win32/ui_automation.hpp"

#include "platform/win32/system_function.hpp"

namespace velmora::platform::win32 {

UiAutomationFunctions find_ui_automation_functions() {
  using Functions = UiAutomationFunctions;
  constexpr wchar_t DLL[] = L"uiautomationcore.dll";
  Functions found;
  found.host_provider_from_hwnd =
      find_system_function<Functions::HostProviderFromHwnd>(DLL, "UiaHostProviderFromHwnd");
  found.return_raw_element_provider =
      find_system_function<Functions::ReturnRawElementProvider>(DLL, "UiaReturnRawElementProvider");
  found.disconnect_provider =
      find_system_function<Functions::DisconnectProvider>(DLL, "UiaDisconnectProvider");
  found.raise_notification_event =
      find_system_function<Functions::RaiseNotificationEvent>(DLL, "UiaRaiseNotificationEvent");
  return found;
}

}  // namespace velmora::platform::win32

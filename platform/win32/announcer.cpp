#include "platform/win32/announcer.hpp"

#include <oleauto.h>

namespace velmora::platform::win32 {
namespace {

constexpr int NOTIFICATION_KIND_ACTION_COMPLETED = 2;             // NotificationKind
constexpr int NOTIFICATION_PROCESSING_IMPORTANT_MOST_RECENT = 1;  // NotificationProcessing
// Names what the notifications are about, so that a newer one replaces an older one.
constexpr wchar_t ACTIVITY[] = L"velmora.status";

}  // namespace

bool announce(IRawElementProviderSimple* provider, std::wstring_view text,
              const UiAutomationFunctions& functions) {
  if (provider == nullptr || functions.raise_notification_event == nullptr) return false;
  BSTR shown = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  BSTR activity = ::SysAllocString(ACTIVITY);
  const bool raised = shown != nullptr && activity != nullptr &&
                      SUCCEEDED(functions.raise_notification_event(
                          provider, NOTIFICATION_KIND_ACTION_COMPLETED,
                          NOTIFICATION_PROCESSING_IMPORTANT_MOST_RECENT, shown, activity));
  ::SysFreeString(activity);
  ::SysFreeString(shown);
  return raised;
}

}  // namespace velmora::platform::win32

#pragma once

#include <string_view>

#include "platform/win32/ui_automation.hpp"

namespace velmora::platform::win32 {

// Has screen readers speak `text` for the element of `provider` (the window's own: the host
// provider cannot raise events): a notification that an action completed, which replaces any
// earlier one of ours still waiting. False when nothing was raised: no provider, the function is
// missing or the system refused.
bool announce(IRawElementProviderSimple* provider, std::wstring_view text,
              const UiAutomationFunctions& functions);

}  // namespace velmora::platform::win32

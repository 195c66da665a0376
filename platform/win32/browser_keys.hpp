#pragma once

#include <windows.h>

#include <optional>

#include "host/browser_keys.hpp"

namespace velmora::platform::win32 {

// The browser key that `virtual_key` is, if it is one.
std::optional<host::BrowserKey> browser_key(UINT virtual_key);

// What the window does with the key, as the table of browser keys says: the browser's own keys
// are swallowed whatever the runtime does with its accelerator-key setting, Alt+F4 closes the
// window, editing and movement keys (cut, copy, paste, select all, undo, Home, End, arrows, Tab)
// and AltGr's characters go to the page.
host::KeyAction browser_key_action(UINT virtual_key, bool ctrl, bool shift, bool alt);

}  // namespace velmora::platform::win32

#pragma once

#include <windows.h>

namespace velmora::platform::win32 {

// True for the browser's own keys that the window swallows, whatever the runtime does with its
// accelerator-key setting: reload, find, print, zoom, back/forward and developer tools. Editing
// and movement keys (cut, copy, paste, select all, undo, Home, End, arrows, Tab) never are.
bool is_browser_key(UINT virtual_key, bool ctrl, bool shift, bool alt);

}  // namespace velmora::platform::win32

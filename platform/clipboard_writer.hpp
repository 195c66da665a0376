// The OS's clipboard, implemented once per OS (gtk/, win32/).
#pragma once

#include <cstdint>
#include <string_view>

namespace velmora::platform {

struct CopyResult {
  bool ok = false;
  std::uint32_t error_code = 0;  // the system's error code when !ok (Win32: GetLastError)
};

// Places a UTF-8 text on the system clipboard as Unicode text. Synchronous; never throws.
CopyResult copy_to_clipboard(std::string_view utf8);

// Takes back the primary selection (X11, Wayland) when the program holds it, so that text
// selected in its window goes with the field that showed it. Nothing on Windows, which has none.
void drop_primary_selection();

}  // namespace velmora::platform

#include "platform/win32/executable_path.hpp"

#include <windows.h>

namespace velmora::platform::win32 {

std::wstring executable_path() {
  // A path that fills the buffer may have been cut: try again with twice the room.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace velmora::platform::win32

#include "platform/thread_name.hpp"

#include <windows.h>

#include "platform/win32/system_function.hpp"
#include "platform/win32/utf16.hpp"

namespace velmora::platform {

void name_this_thread(const char* name) {
  // Windows 10 1607+; older systems keep their threads unnamed.
  using SetThreadDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  static const auto set_description =
      win32::find_system_function<SetThreadDescription>(L"kernel32.dll", "SetThreadDescription");
  if (set_description != nullptr)
    set_description(::GetCurrentThread(), win32::to_utf16(name).c_str());
}

void name_main_thread() {
  name_this_thread("main");
}

}  // namespace velmora::platform

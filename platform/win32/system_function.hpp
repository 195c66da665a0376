#pragma once

#include <windows.h>

namespace velmora::platform::win32 {

// A function of a system DLL, looked up at run time so the program still starts on Windows
// versions that lack it; null there. The DLL is loaded from System32 only if not yet loaded.
template <typename Function>
Function find_system_function(const wchar_t* dll, const char* name) {
  HMODULE module = ::GetModuleHandleW(dll);
  if (module == nullptr) module = ::LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) return nullptr;
  // Through void(*)(), the one function type every function pointer converts to and from.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

}  // namespace velmora::platform::win32

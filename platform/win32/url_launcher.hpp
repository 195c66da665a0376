#pragma once

#include <windows.h>

#include <string_view>

namespace velmora::platform::win32 {

// ShellExecuteW, replaced by tests.
using ShellExecuteFunction = HINSTANCE(WINAPI*)(HWND, LPCWSTR operation, LPCWSTR file,
                                                LPCWSTR parameters, LPCWSTR directory, INT show);

// Opens an http(s) address with the user's default browser; anything else is ignored, so that
// no other kind of address reaches the shell. True when the shell took it.
bool open_url(std::string_view url, ShellExecuteFunction shell_execute);

}  // namespace velmora::platform::win32

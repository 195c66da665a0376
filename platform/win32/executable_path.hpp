#pragma once

#include <string>

namespace velmora::platform::win32 {

// The full path of the program's own executable, however long it is.
std::wstring executable_path();

}  // namespace velmora::platform::win32

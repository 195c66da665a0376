#pragma once

#include <string>
#include <string_view>

namespace velmora::platform::win32 {

// UTF-8 to the UTF-16 of the wide Win32 calls; invalid sequences become U+FFFD.
std::wstring to_utf16(std::string_view utf8);

// UTF-16 from the wide Win32 calls to UTF-8; unpaired surrogates become U+FFFD.
std::string to_utf8(std::wstring_view utf16);

}  // namespace velmora::platform::win32

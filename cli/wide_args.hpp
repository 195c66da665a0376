#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora::cli {

// UTF-16 as UTF-8. A lone surrogate is written as its own three bytes, which no UTF-8 decoder
// accepts, so it is reported later like any other invalid text rather than silently replaced.
std::string utf8_from_utf16(std::u16string_view text);

// Windows' wide argv as UTF-8 strings (wchar_t is UTF-16 there).
std::vector<std::string> utf8_args(int argc, wchar_t** wargv);

}  // namespace velmora::cli

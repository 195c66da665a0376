#pragma once

#include <string_view>

#include "platform/clipboard_writer.hpp"
#include "platform/win32/clipboard_api.hpp"

namespace velmora::platform::win32 {

inline constexpr int OPEN_ATTEMPTS = 11;

// copy_to_clipboard over the given calls; platform::copy_to_clipboard uses the real ones.
CopyResult copy_to_clipboard(ClipboardApi& api, std::string_view utf8);

}  // namespace velmora::platform::win32

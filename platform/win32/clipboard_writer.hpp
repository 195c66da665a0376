#pragma once

#include <string_view>

#include "platform/clipboard_writer.hpp"
#include "platform/win32/clipboard_api.hpp"

namespace velmora::platform::win32 {

// Opening the clipboard another process holds: this many quick attempts, a Sleep(0) apart, then
// attempts OPEN_RETRY_WAIT_MS apart for as long as the next one still starts within
// OPEN_BOUND_MS of the first (the reasons are in clipboard_writer.cpp).
inline constexpr int QUICK_OPEN_ATTEMPTS = 11;
inline constexpr DWORD OPEN_RETRY_WAIT_MS = 20;
inline constexpr ULONGLONG OPEN_BOUND_MS = 250;

// copy_to_clipboard over the given calls; platform::copy_to_clipboard uses the real ones.
CopyResult copy_to_clipboard(ClipboardApi& api, std::string_view utf8);

}  // namespace velmora::platform::win32

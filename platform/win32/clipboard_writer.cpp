#include "platform/win32/clipboard_writer.hpp"

#include <climits>

namespace velmora::platform::win32 {
namespace {

constexpr UINT UNICODE_TEXT_FORMAT = 13;  // CF_UNICODETEXT
constexpr UINT BLOCK_FLAGS = GMEM_MOVEABLE | GMEM_ZEROINIT;

CopyResult failure(DWORD code) {
  return CopyResult{false, code};
}

bool open_with_retry(ClipboardApi& api, DWORD& error) {
  for (int attempt = 1;; ++attempt) {
    if (api.open_clipboard(nullptr)) return true;
    error = api.get_last_error();
    if (attempt == OPEN_ATTEMPTS) return false;
    // Another process holds the clipboard: give up the time slice, never wait longer.
    api.sleep(0);
  }
}

// The clipboard is open. On success the block belongs to the system.
CopyResult write_text(ClipboardApi& api, std::string_view utf8) {
  const char* text = utf8.data();
  const int bytes = static_cast<int>(utf8.size());
  const int units = api.multi_byte_to_wide_char(CP_UTF8, 0, text, bytes, nullptr, 0);
  // An empty text converts to nothing; that is not an error.
  if (units == 0 && !utf8.empty()) return failure(api.get_last_error());

  const SIZE_T block_bytes = (static_cast<SIZE_T>(units) + 1) * sizeof(WCHAR);
  const HGLOBAL block = api.global_alloc(BLOCK_FLAGS, block_bytes);
  if (block == nullptr) return failure(api.get_last_error());

  auto* wide = static_cast<LPWSTR>(api.global_lock(block));
  if (wide == nullptr) {
    const DWORD error = api.get_last_error();
    api.global_free(block);
    return failure(error);
  }
  api.multi_byte_to_wide_char(CP_UTF8, 0, text, bytes, wide, units);
  wide[units] = L'\0';
  api.global_unlock(block);

  // A failed empty is dropped: SetClipboardData alone decides the outcome.
  if (!api.empty_clipboard()) static_cast<void>(api.get_last_error());

  if (api.set_clipboard_data(UNICODE_TEXT_FORMAT, block) == nullptr) {
    const DWORD error = api.get_last_error();
    api.global_free(block);
    return failure(error);
  }
  return CopyResult{true, 0};
}

// Closing under the anonymous token keeps the system from capturing this process's access token
// along with the data; the close happens whether or not the impersonation did.
void close_anonymously(ClipboardApi& api) {
  const bool impersonated = api.impersonate_anonymous_token(::GetCurrentThread()) != FALSE;
  if (!api.close_clipboard()) static_cast<void>(api.get_last_error());
  if (impersonated && !api.revert_to_self()) static_cast<void>(api.get_last_error());
}

}  // namespace

CopyResult copy_to_clipboard(ClipboardApi& api, std::string_view utf8) {
  // The conversion takes a signed 32-bit byte count; a longer text is refused untouched.
  if (utf8.size() > static_cast<std::size_t>(INT_MAX)) return failure(ERROR_INVALID_PARAMETER);

  DWORD open_error = 0;
  if (!open_with_retry(api, open_error)) return failure(open_error);
  const CopyResult result = write_text(api, utf8);
  close_anonymously(api);
  return result;
}

}  // namespace velmora::platform::win32

namespace velmora::platform {

CopyResult copy_to_clipboard(std::string_view utf8) {
  return win32::copy_to_clipboard(win32::system_clipboard_api(), utf8);
}

}  // namespace velmora::platform

#include "platform/win32/clipboard_writer.hpp"

#include <climits>

namespace velmora::platform::win32 {
namespace {

constexpr UINT UNICODE_TEXT_FORMAT = 13;  // CF_UNICODETEXT
constexpr UINT BLOCK_FLAGS = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Windows' clipboard history (Win+V) keeps, and its cloud clipboard sends to the user's other
// devices, whatever is on the clipboard: every password, in the clear. Data in these registered
// formats keeps the item out: the first out of both (any data does), the second out of the
// history and the third off the cloud when each holds a DWORD 0. All three are placed, so
// whichever a Windows version or a clipboard manager reads is there, each a DWORD 0.
constexpr LPCWSTR HINT_FORMATS[] = {
    L"ExcludeClipboardContentFromMonitorProcessing",
    L"CanIncludeInClipboardHistory",
    L"CanUploadToCloudClipboard",
};
constexpr UINT HINT_BLOCK_FLAGS = GMEM_MOVEABLE;

CopyResult failure(DWORD code) {
  return CopyResult{false, code};
}

// Clipboard managers, Windows' clipboard history and Remote Desktop's rdpclip open the clipboard
// after every change and hold it for a few milliseconds; Office holds it longer. Sleep(0)
// returns at once when nothing else is runnable, so the quick attempts alone span well under a
// millisecond and lose to any of them. The timed waits that follow outlast a holder of up to
// 100 ms with room to spare, and stop where the UI thread would stay blocked past about 300 ms:
// a wait is 20 ms, a little more than the system timer's default tick of 15.6 ms (a shorter one
// takes a whole tick anyway), and the last one starts before 250 ms have passed, so even a sleep
// a tick late and a clock a tick behind end the loop by about 300 ms. The bound is read from the
// clock, not counted in waits: on a busy machine each Sleep may take far longer than asked.
bool open_with_retry(ClipboardApi& api, DWORD& error) {
  const ULONGLONG start = api.tick_count();
  for (int attempt = 1;; ++attempt) {
    if (api.open_clipboard(nullptr)) return true;
    error = api.get_last_error();
    if (attempt < QUICK_OPEN_ATTEMPTS) {
      api.sleep(0);
      continue;
    }
    if (api.tick_count() - start + OPEN_RETRY_WAIT_MS > OPEN_BOUND_MS) return false;
    api.sleep(OPEN_RETRY_WAIT_MS);
  }
}

// The clipboard is open. A hint that cannot be placed is skipped and leaves the outcome alone;
// its block is ours until SetClipboardData takes it.
void place_hint(ClipboardApi& api, LPCWSTR name) {
  const UINT format = api.register_clipboard_format(name);
  if (format == 0) return;
  const HGLOBAL block = api.global_alloc(HINT_BLOCK_FLAGS, sizeof(DWORD));
  if (block == nullptr) return;
  auto* value = static_cast<DWORD*>(api.global_lock(block));
  if (value == nullptr) {
    api.global_free(block);
    return;
  }
  *value = 0;
  api.global_unlock(block);
  if (api.set_clipboard_data(format, block) == nullptr) api.global_free(block);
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

  // The hints follow the text, and only a placed text. No other process can open the clipboard
  // to read it before it is closed, so their place within the open changes nothing for the
  // history or the cloud; after the text, the text's own calls stay as they were and the text is
  // the first format a reader enumerates. Without a text there is nothing to keep out, and no
  // clipboard is left holding hints alone.
  for (const LPCWSTR name : HINT_FORMATS) place_hint(api, name);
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

void drop_primary_selection() {}

}  // namespace velmora::platform

// A second process on the clipboard for the writer's system tests.
//   read        writes the Unicode text block's GlobalSize as a decimal line, then its bytes
//   formats     writes a line for each registered format on the clipboard: its name (as this
//               process's RegisterClipboardFormatW knows it), its block's GlobalSize and bytes
//               in hex, e.g. "CanIncludeInClipboardHistory 4 00000000"
//   hold TEXT   opens the clipboard with a window, places TEXT (ASCII) and keeps the clipboard
//               open until its stdin ends
//   hold-for MS TEXT   the same, but lets go MS milliseconds after it said so, as a clipboard
//               manager or Remote Desktop's rdpclip does after each change
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool write_out(const void* data, DWORD size) {
  DWORD written = 0;
  return ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), data, size, &written, nullptr) &&
         written == size;
}

bool write_out(std::string_view text) {
  return write_out(text.data(), static_cast<DWORD>(text.size()));
}

int read_clipboard() {
  if (!::OpenClipboard(nullptr)) return 2;
  int status = 3;
  if (const HANDLE block = ::GetClipboardData(CF_UNICODETEXT); block != nullptr) {
    const SIZE_T size = ::GlobalSize(block);
    if (const void* data = ::GlobalLock(block); data != nullptr) {
      const bool written =
          write_out(std::to_string(size) + "\n") && write_out(data, static_cast<DWORD>(size));
      ::GlobalUnlock(block);
      status = written ? 0 : 4;
    }
  }
  ::CloseClipboard();
  return status;
}

int list_registered_formats() {
  if (!::OpenClipboard(nullptr)) return 2;
  std::string listing;
  bool complete = true;
  for (UINT format = ::EnumClipboardFormats(0); format != 0;
       format = ::EnumClipboardFormats(format)) {
    WCHAR wide_name[256];
    const int length = ::GetClipboardFormatNameW(format, wide_name, 256);
    if (length == 0) continue;  // a standard format
    std::string name;
    for (int i = 0; i < length; ++i) name += static_cast<char>(wide_name[i]);
    // The same name must give the same format in this process too.
    if (::RegisterClipboardFormatW(wide_name) != format) name += "(unmatched)";
    listing += name;
    const HANDLE block = ::GetClipboardData(format);
    const auto* data =
        block != nullptr ? static_cast<const unsigned char*>(::GlobalLock(block)) : nullptr;
    if (data == nullptr) {
      listing += " no-data\n";
      complete = false;
      continue;
    }
    const SIZE_T size = ::GlobalSize(block);
    listing += " " + std::to_string(size) + " ";
    for (SIZE_T i = 0; i < size; ++i) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", data[i]);
      listing += hex;
    }
    listing += "\n";
    ::GlobalUnlock(block);
  }
  ::CloseClipboard();
  if (!write_out(listing)) return 4;
  return complete ? 0 : 3;
}

void let_go(HWND window) {
  ::CloseClipboard();
  ::DestroyWindow(window);
}

// Opens the clipboard, places `text` and says "holding"; null when it could not.
HWND take_clipboard(std::string_view text) {
  // Only an open with a window handle keeps other processes out.
  const HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        ::GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr || !::OpenClipboard(window)) return nullptr;
  ::EmptyClipboard();
  const HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(WCHAR));
  auto* wide = static_cast<WCHAR*>(::GlobalLock(block));
  for (std::size_t i = 0; i < text.size(); ++i) wide[i] = static_cast<WCHAR>(text[i]);
  wide[text.size()] = L'\0';
  ::GlobalUnlock(block);
  if (::SetClipboardData(CF_UNICODETEXT, block) == nullptr || !write_out("holding\n")) {
    let_go(window);
    return nullptr;
  }
  return window;
}

int hold_clipboard(std::string_view text) {
  const HWND window = take_clipboard(text);
  if (window == nullptr) return 2;
  char chunk[64];
  DWORD got = 0;
  while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), chunk, sizeof chunk, &got, nullptr) &&
         got != 0) {
  }
  let_go(window);
  return 0;
}

int hold_clipboard_for(DWORD milliseconds, std::string_view text) {
  const HWND window = take_clipboard(text);
  if (window == nullptr) return 2;
  ::Sleep(milliseconds);  // the holder's own pace: what the writer must outlast
  let_go(window);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view command = argc > 1 ? argv[1] : "";
  if (command == "read" && argc == 2) return read_clipboard();
  if (command == "formats" && argc == 2) return list_registered_formats();
  if (command == "hold" && argc == 3) return hold_clipboard(argv[2]);
  if (command == "hold-for" && argc == 4) {
    return hold_clipboard_for(static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10)), argv[3]);
  }
  std::fputs("usage: clipboard_peer read | formats | hold TEXT | hold-for MS TEXT\n", stderr);
  return 64;
}

#include "platform/win32/profile_folder.hpp"

#include <string_view>

namespace velmora::platform::win32 {

bool folder_writable(const std::wstring& folder) {
  if (folder.empty()) return false;
  if (!::CreateDirectoryW(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
    return false;
  }
  std::wstring probe = folder;
  if (probe.back() != L'\\' && probe.back() != L'/') probe += L'\\';
  probe += L"velmora-write-check-" + std::to_wstring(::GetCurrentProcessId()) + L".tmp";
  // Deleted when closed, also if the process dies meanwhile.
  const HANDLE file = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(file);
  return true;
}

bool on_network_share(const std::wstring& path, DriveType drive_type) {
  std::wstring_view rest = path;
  // \\?\UNC\server\share is a share; \\?\C:\ and \\.\ are the drive after the prefix.
  if (rest.starts_with(L"\\\\?\\UNC\\")) return true;
  if (rest.starts_with(L"\\\\?\\") || rest.starts_with(L"\\\\.\\")) rest.remove_prefix(4);
  if (rest.starts_with(L"\\\\") || rest.starts_with(L"//")) return true;
  if (rest.size() < 2 || rest[1] != L':') return false;
  const std::wstring root{rest[0], L':', L'\\'};
  return drive_type(root.c_str()) == DRIVE_REMOTE;
}

}  // namespace velmora::platform::win32

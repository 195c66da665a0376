#pragma once

#include <windows.h>

#include <string>

namespace velmora::platform::win32 {

// Whether a file can be made in `folder` (made first if it is missing); nothing is left behind.
bool folder_writable(const std::wstring& folder);

// GetDriveTypeW.
using DriveType = UINT(WINAPI*)(LPCWSTR root);

// Whether `path` (absolute) lies on a network share: a UNC path, or a drive letter that
// `drive_type` says is a remote drive (a mapped share).
bool on_network_share(const std::wstring& path, DriveType drive_type = ::GetDriveTypeW);

}  // namespace velmora::platform::win32

// What the host finds out about the profile folder when the runtime refuses it.
#include "platform/win32/profile_folder.hpp"

#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>

namespace velmora::platform::win32 {
namespace {

namespace fs = std::filesystem;

// Drive N: is a mapped share, C: a fixed disk.
UINT WINAPI drive_type(LPCWSTR root) {
  const std::wstring drive(root);
  if (drive == L"N:\\" || drive == L"n:\\") return DRIVE_REMOTE;
  return drive == L"C:\\" || drive == L"c:\\" ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR;
}

TEST(ProfileFolder, ANetworkShareIsAUncPathOrAMappedDrive) {
  const struct {
    const wchar_t* path;
    bool share;
  } cases[] = {
      {L"\\\\server\\share\\Velmora\\velmora.exe", true},
      {L"//server/share/velmora.exe", true},
      {L"\\\\?\\UNC\\server\\share\\velmora.exe", true},
      {L"N:\\Tools\\velmora.exe", true},
      {L"n:\\Tools\\velmora.exe", true},
      {L"\\\\?\\N:\\Tools\\velmora.exe", true},
      {L"C:\\Users\\a\\AppData\\Local\\Velmora", false},
      {L"\\\\?\\C:\\Program Files\\Velmora\\velmora.exe", false},
      {L"relative\\velmora.exe", false},
      {L"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(on_network_share(c.path, &drive_type), c.share)
        << std::string(c.path, c.path + std::wcslen(c.path));
  }
}

TEST(ProfileFolder, AFolderIsWritableWhenAFileCanBeMadeInIt) {
  const fs::path scratch =
      fs::temp_directory_path() / ("velmora-profile-" + std::to_string(::GetCurrentProcessId()));
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  const fs::path missing = scratch / "made" / "here";
  fs::create_directories(missing.parent_path());
  EXPECT_TRUE(folder_writable(scratch.wstring()));
  EXPECT_TRUE(folder_writable(missing.wstring()));  // made first
  EXPECT_TRUE(fs::is_directory(missing));
  EXPECT_TRUE(fs::is_empty(scratch / "made" / "here"));  // the probe is gone
  // A file where the folder should be, or a folder under a missing one, cannot be written.
  std::ofstream(scratch / "a file") << "x";
  EXPECT_FALSE(folder_writable((scratch / "a file").wstring()));
  EXPECT_FALSE(folder_writable((scratch / "no" / "such" / "folder").wstring()));
  EXPECT_FALSE(folder_writable(L""));
  fs::remove_all(scratch);
}

}  // namespace
}  // namespace velmora::platform::win32

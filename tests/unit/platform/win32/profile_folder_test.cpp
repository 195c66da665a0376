// What the host finds out about the profile folder when the runtime refuses it.
#include "platform/win32/profile_folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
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

struct PathCase {
  const char* name;
  const wchar_t* path;
  bool share;
};

void PrintTo(const PathCase& c, std::ostream* os) {
  *os << c.name;
}

class ANetworkShare : public ::testing::TestWithParam<PathCase> {};

TEST_P(ANetworkShare, IsAUncPathOrAMappedDrive) {
  EXPECT_EQ(on_network_share(GetParam().path, &drive_type), GetParam().share);
}

INSTANTIATE_TEST_SUITE_P(
    ProfileFolder, ANetworkShare,
    ::testing::Values(PathCase{"Unc", L"\\\\server\\share\\Velmora\\velmora.exe", true},
                      PathCase{"ForwardSlashes", L"//server/share/velmora.exe", true},
                      PathCase{"LongUnc", L"\\\\?\\UNC\\server\\share\\velmora.exe", true},
                      PathCase{"MappedDrive", L"N:\\Tools\\velmora.exe", true},
                      PathCase{"MappedDriveLowerCase", L"n:\\Tools\\velmora.exe", true},
                      PathCase{"LongMappedDrive", L"\\\\?\\N:\\Tools\\velmora.exe", true},
                      PathCase{"FixedDisk", L"C:\\Users\\a\\AppData\\Local\\Velmora", false},
                      PathCase{"LongFixedDisk", L"\\\\?\\C:\\Program Files\\Velmora\\velmora.exe",
                               false},
                      PathCase{"Relative", L"relative\\velmora.exe", false},
                      PathCase{"Empty", L"", false}),
    [](const auto& row) { return std::string(row.param.name); });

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

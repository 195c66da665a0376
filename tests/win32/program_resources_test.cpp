// velmora.exe's resources read back from the built file, as Explorer and the loader read them:
// the icon velmora-cli.exe has, the version information and the application manifest.
#include <windows.h>
// After windows.h, which they need.
#include <gtest/gtest.h>
#include <winver.h>

#include <cstring>
#include <cwchar>
#include <ostream>
#include <string>
#include <vector>

#include "row_name.hpp"
#include "webview_install.hpp"

namespace velmora::platform::win32 {
namespace {

// Copies beside the tests (tests/win32/CMakeLists.txt).
std::wstring beside_tests(const wchar_t* name) {
  return (test::here() / name).wstring();
}

class ResourceFile {
 public:
  explicit ResourceFile(const std::wstring& path)
      : module_(::LoadLibraryExW(path.c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
  ~ResourceFile() {
    if (module_ != nullptr) ::FreeLibrary(module_);
  }
  ResourceFile(const ResourceFile&) = delete;
  ResourceFile& operator=(const ResourceFile&) = delete;

  bool loaded() const { return module_ != nullptr; }
  // The resource's bytes; empty when there is none.
  std::string read(LPCWSTR type, LPCWSTR name) const {
    const HRSRC found = ::FindResourceW(module_, name, type);
    if (found == nullptr) return {};
    const HGLOBAL loaded = ::LoadResource(module_, found);
    const auto* data = static_cast<const char*>(::LockResource(loaded));
    return data != nullptr ? std::string(data, ::SizeofResource(module_, found)) : std::string();
  }

 private:
  HMODULE module_;
};

// An icon group: a 6-byte header, then 14-byte entries whose last two bytes name an RT_ICON.
std::vector<WORD> icon_ids(const std::string& group) {
  std::vector<WORD> ids;
  for (std::size_t entry = 6; entry + 14 <= group.size(); entry += 14) {
    WORD id = 0;
    std::memcpy(&id, group.data() + entry + 12, sizeof id);
    ids.push_back(id);
  }
  return ids;
}

TEST(ProgramResources, VelmoraExeCarriesTheIconOfVelmoraCli) {
  const ResourceFile program(beside_tests(L"velmora.exe"));
  const ResourceFile cli(beside_tests(L"velmora-cli.exe"));
  ASSERT_TRUE(program.loaded());
  ASSERT_TRUE(cli.loaded());
  const std::string group = program.read(RT_GROUP_ICON, MAKEINTRESOURCEW(1));
  ASSERT_FALSE(group.empty()) << "no icon: Explorer and shortcuts show a blank program";
  EXPECT_EQ(group, cli.read(RT_GROUP_ICON, MAKEINTRESOURCEW(1)));
  const std::vector<WORD> ids = icon_ids(group);
  EXPECT_GE(ids.size(), 4u);  // 16, 32, 48 and 256 pixels at least
  for (const WORD id : ids) {
    SCOPED_TRACE(id);
    const std::string image = program.read(RT_ICON, MAKEINTRESOURCEW(id));
    EXPECT_FALSE(image.empty());
    EXPECT_EQ(image, cli.read(RT_ICON, MAKEINTRESOURCEW(id)));
  }
}

// The file's version information, empty when it has none.
std::vector<char> version_information(const std::wstring& path) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
  std::vector<char> info(size);
  if (size == 0 || !::GetFileVersionInfoW(path.c_str(), 0, size, info.data())) return {};
  return info;
}

struct VersionString {
  const char* name;
  const wchar_t* field;
  std::wstring value;
};
void PrintTo(const VersionString& s, std::ostream* os) {
  *os << s.name;
}

class VersionInformation : public ::testing::TestWithParam<VersionString> {};

TEST_P(VersionInformation, NamesTheProgramAndItsVersion) {
  const std::vector<char> info = version_information(beside_tests(L"velmora.exe"));
  ASSERT_FALSE(info.empty()) << "no version information";
  const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + GetParam().field;
  void* value = nullptr;
  UINT units = 0;
  ASSERT_TRUE(::VerQueryValueW(info.data(), query.c_str(), &value, &units));
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(value)), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    ProgramResources, VersionInformation,
    ::testing::Values(VersionString{"ProductName", L"ProductName", L"Velmora"},
                      VersionString{"FileDescription", L"FileDescription",
                                    L"Velmora password generator"},
                      VersionString{"OriginalFilename", L"OriginalFilename", L"velmora.exe"},
                      VersionString{"FileVersion", L"FileVersion", VELMORA_VERSION},
                      VersionString{"ProductVersion", L"ProductVersion", VELMORA_VERSION}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ProgramResources, VersionInformationGivesTheVersionInNumbersForAProgram) {
  const std::vector<char> info = version_information(beside_tests(L"velmora.exe"));
  ASSERT_FALSE(info.empty()) << "no version information";
  const std::wstring version = VELMORA_VERSION;
  void* fixed = nullptr;
  UINT bytes = 0;
  ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", &fixed, &bytes));
  const auto* numbers = static_cast<const VS_FIXEDFILEINFO*>(fixed);
  const std::wstring numeric = std::to_wstring(HIWORD(numbers->dwFileVersionMS)) + L"." +
                               std::to_wstring(LOWORD(numbers->dwFileVersionMS)) + L"." +
                               std::to_wstring(HIWORD(numbers->dwFileVersionLS));
  EXPECT_EQ(numeric, version);
  EXPECT_EQ(numbers->dwFileType, static_cast<DWORD>(VFT_APP));
}

struct Declaration {
  const char* name;
  const char* text;
};
void PrintTo(const Declaration& d, std::ostream* os) {
  *os << velmora::testing::test_name_of(d.name);
}

class TheManifestDeclares : public ::testing::TestWithParam<Declaration> {};

TEST_P(TheManifestDeclares, WhatTheProgramNeeds) {
  const ResourceFile program(beside_tests(L"velmora.exe"));
  ASSERT_TRUE(program.loaded());
  const std::string manifest = program.read(RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID);
  ASSERT_FALSE(manifest.empty()) << "no application manifest";
  EXPECT_NE(manifest.find(GetParam().text), std::string::npos) << manifest;
}

INSTANTIATE_TEST_SUITE_P(
    ProgramResources, TheManifestDeclares,
    ::testing::Values(
        Declaration{"Windows 10 and 11",
                    R"(<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>)"},
        Declaration{
            "per-monitor v2, as declare_dpi_awareness asks",
            R"(<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>)"},
        Declaration{
            "per-monitor before Windows 10 1607",
            R"(<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>)"},
        Declaration{
            "common controls 6",
            R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0" processorArchitecture="*" publicKeyToken="6595b64144ccf1df")"},
        Declaration{"as invoker",
                    R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)"},
        Declaration{
            "long paths",
            R"(<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true</longPathAware>)"}),
    velmora::testing::RowName());

// Read from the file and taken by the loader's own parser (an activation context from it).
TEST(ProgramResources, TheManifestIsOneTheLoaderTakes) {
  const std::wstring path = beside_tests(L"velmora.exe");
  const ResourceFile program(path);
  ASSERT_TRUE(program.loaded());
  const std::string manifest = program.read(RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID);
  ASSERT_FALSE(manifest.empty()) << "no application manifest";
  ACTCTXW context{};
  context.cbSize = sizeof context;
  context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  context.lpSource = path.c_str();
  context.lpResourceName = CREATEPROCESS_MANIFEST_RESOURCE_ID;
  const HANDLE parsed = ::CreateActCtxW(&context);
  EXPECT_NE(parsed, INVALID_HANDLE_VALUE) << "the loader refused it: " << ::GetLastError();
  if (parsed != INVALID_HANDLE_VALUE) ::ReleaseActCtx(parsed);
}

}  // namespace
}  // namespace velmora::platform::win32

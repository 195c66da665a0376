// The built-in lookup, in this process: which runtime the program would load and where its
// profile goes, as the loader beside it, the variables and the machine's and the user's policies
// decide.
#include <windows.h>
// After windows.h, which they need.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/webview_overrides.hpp"
#include "platform/win32/webview_runtime.hpp"
#include "row_name.hpp"
#include "webview_install.hpp"

namespace velmora::platform::win32 {
namespace {

using test::BETA_CLIENT_STATE;
using test::CANARY_CLIENT_STATE;
using test::client_dll;
using test::here;
using test::install_runtime;
using test::INTERNAL_CLIENT_STATE;
using test::local_app_data;
using test::Policy;
using test::RegisteredRuntime;
using test::ScopedVariable;
using test::scratch;
using test::STABLE_CLIENT_STATE;
namespace fs = std::filesystem;

// This executable's file name: the name its policies go by when it has no AppUserModelID.
std::wstring exe_name() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return fs::path(path).filename().wstring();
}

class RuntimeLookup : public ::testing::Test {
 protected:
  ScopedVariable no_fixed_{L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", std::nullopt};
  ScopedVariable no_preference_{L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", std::nullopt};
  ScopedVariable no_search_kind_{L"WEBVIEW2_CHANNEL_SEARCH_KIND", std::nullopt};
  ScopedVariable no_channels_{L"WEBVIEW2_RELEASE_CHANNELS", std::nullopt};
  ScopedVariable no_user_data_{L"WEBVIEW2_USER_DATA_FOLDER", std::nullopt};
  fs::path folder_ = scratch("lookup");
  std::wstring exe_folder_ = (folder_ / "program").wstring() + L"\\";
  void SetUp() override { fs::create_directories(folder_ / "program"); }

  std::optional<WebViewRuntime> find() const { return find_webview_runtime(exe_folder_); }
  // The DLL of the runtime found, or "none".
  std::wstring found_dll() const {
    const auto found = find();
    return found ? found->dll : L"none";
  }
};

// The fixture with a row of a table.
template <typename Row>
class RuntimeLookupRow : public RuntimeLookup, public ::testing::WithParamInterface<Row> {};

struct Named {
  const char* name;
};
void PrintTo(const Named& row, std::ostream* os) {
  *os << velmora::testing::test_name_of(row.name);
}

TEST_F(RuntimeLookup, TheLoaderBesideTheProgramComesFirst) {
  EXPECT_FALSE(find().has_value());
  const fs::path runtime = install_runtime(folder_ / "runtime", L"130.0.2849.39");
  const RegisteredRuntime stable(STABLE_CLIENT_STATE, runtime);
  fs::copy_file(here() / "velmora_win32_fake_webview.dll",
                folder_ / "program" / "WebView2Loader.dll");
  const auto found = find();
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->kind, WebViewRuntime::Kind::Loader);
  EXPECT_EQ(found->dll, exe_folder_ + L"WebView2Loader.dll");
}

// One that cannot be loaded, or that is some other DLL, would otherwise leave no web view.
using ABrokenLoaderBesideTheProgram = RuntimeLookupRow<Named>;

TEST_P(ABrokenLoaderBesideTheProgram, GivesWayToTheInstalledRuntime) {
  const fs::path runtime = install_runtime(folder_ / "runtime", L"130.0.2849.39");
  const RegisteredRuntime stable(STABLE_CLIENT_STATE, runtime);
  const fs::path loader = folder_ / "program" / "WebView2Loader.dll";
  if (GetParam().name == std::string_view("not a DLL")) {
    std::ofstream(loader) << "not a DLL\n";
  } else {
    fs::copy_file(here() / "velmora_win32_unrelated.dll", loader);
  }
  const auto found = find();
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->kind, WebViewRuntime::Kind::Installed);
  EXPECT_EQ(found->dll, client_dll(runtime));
}

INSTANTIATE_TEST_SUITE_P(RuntimeLookup, ABrokenLoaderBesideTheProgram,
                         ::testing::Values(Named{"not a DLL"}, Named{"without the export"}),
                         velmora::testing::RowName());

// The folder named by its full path or relative to the program's.
using AFixedVersionFolder = RuntimeLookupRow<Named>;

TEST_P(AFixedVersionFolder, IsTheOnlyOneTried) {
  const fs::path runtime = install_runtime(folder_ / "installed", L"130.0.2849.39");
  const RegisteredRuntime stable(STABLE_CLIENT_STATE, runtime);
  fs::create_directories(folder_ / "program" / "fixed" / "EBWebView" / "x64");
  fs::copy_file(here() / "velmora_win32_fake_webview.dll",
                folder_ / "program" / "fixed" / "EBWebView" / "x64" / "EmbeddedBrowserWebView.dll");
  const std::wstring named = GetParam().name == std::string_view("full path")
                                 ? (folder_ / "program" / "fixed").wstring()
                                 : std::wstring(L"fixed");
  const ScopedVariable fixed(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", named);
  const auto found = find();
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->kind, WebViewRuntime::Kind::FixedVersion);
  EXPECT_TRUE(fs::equivalent(found->dll, client_dll(folder_ / "program" / "fixed")));
}

INSTANTIATE_TEST_SUITE_P(RuntimeLookup, AFixedVersionFolder,
                         ::testing::Values(Named{"full path"}, Named{"relative"}),
                         velmora::testing::RowName());

TEST_F(RuntimeLookup, AFixedVersionFolderWithoutARuntimeIsNoneEvenWithOneInstalled) {
  const fs::path runtime = install_runtime(folder_ / "installed", L"130.0.2849.39");
  const RegisteredRuntime stable(STABLE_CLIENT_STATE, runtime);
  const ScopedVariable empty_folder(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER",
                                    (folder_ / "nothing").wstring());
  EXPECT_FALSE(find().has_value());
}

// Found only through the policy: no loader, nothing registered.
struct PolicyRow {
  const char* name;
  HKEY root;
  bool by_file_name;  // rather than for every program
  bool relative;      // the folder relative to the program's
};
void PrintTo(const PolicyRow& row, std::ostream* os) {
  *os << velmora::testing::test_name_of(row.name);
}
using APolicyNamesTheFixedVersionFolder = RuntimeLookupRow<PolicyRow>;

TEST_P(APolicyNamesTheFixedVersionFolder, ForThisProgramOrAll) {
  const PolicyRow& c = GetParam();
  const fs::path runtime = install_runtime(folder_ / "fixed", L"130.0.2849.39");
  const Policy policy(c.root, L"BrowserExecutableFolder", c.by_file_name ? exe_name() : L"*",
                      c.relative ? L"..\\fixed\\130.0.2849.39" : runtime.wstring());
  ASSERT_TRUE(policy.written());
  const auto found = find();
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->kind, WebViewRuntime::Kind::FixedVersion);
  EXPECT_TRUE(fs::equivalent(found->dll, client_dll(runtime)));
}

INSTANTIATE_TEST_SUITE_P(
    RuntimeLookup, APolicyNamesTheFixedVersionFolder,
    ::testing::Values(PolicyRow{"machine, by file name", HKEY_LOCAL_MACHINE, true, false},
                      PolicyRow{"user, by file name", HKEY_CURRENT_USER, true, false},
                      PolicyRow{"machine, every program", HKEY_LOCAL_MACHINE, false, false},
                      PolicyRow{"user, every program, relative", HKEY_CURRENT_USER, false, true}),
    velmora::testing::RowName());

TEST_F(RuntimeLookup, AnotherProgramsPolicyIsNotOurs) {
  const fs::path runtime = install_runtime(folder_ / "fixed", L"130.0.2849.39");
  const Policy other(HKEY_LOCAL_MACHINE, L"BrowserExecutableFolder", L"other.exe",
                     runtime.wstring());
  ASSERT_TRUE(other.written());
  EXPECT_FALSE(find().has_value());
}

TEST_F(RuntimeLookup, TheVariableThenTheMachineThenTheUserDecideTheFolder) {
  const fs::path installed = install_runtime(folder_ / "installed", L"130.0.2849.39");
  const RegisteredRuntime stable(STABLE_CLIENT_STATE, installed);
  const fs::path machine = install_runtime(folder_ / "machine", L"130.0.2849.39");
  const fs::path user = install_runtime(folder_ / "user", L"130.0.2849.39");
  const fs::path variable = install_runtime(folder_ / "variable", L"130.0.2849.39");

  const Policy user_named(HKEY_CURRENT_USER, L"BrowserExecutableFolder", exe_name(),
                          user.wstring());
  EXPECT_EQ(found_dll(), client_dll(user));
  {
    // The program's own name before every program's.
    const Policy user_all(HKEY_CURRENT_USER, L"BrowserExecutableFolder", L"*", machine.wstring());
    EXPECT_EQ(found_dll(), client_dll(user));
  }
  const Policy machine_all(HKEY_LOCAL_MACHINE, L"BrowserExecutableFolder", L"*", machine.wstring());
  EXPECT_EQ(found_dll(), client_dll(machine));
  {
    const ScopedVariable named(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", variable.wstring());
    EXPECT_EQ(found_dll(), client_dll(variable));
  }
  {
    // Set but empty: the policies are set aside and the installed runtime serves.
    const ScopedVariable empty(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", L"");
    EXPECT_EQ(found_dll(), client_dll(installed));
  }
  // A policy's folder is the only one tried, as the variable's is.
  fs::remove_all(machine);
  EXPECT_EQ(found_dll(), L"none");
}

struct SearchKind {
  const char* name;
  const wchar_t* search_kind;  // the variables; nullptr: unset
  const wchar_t* preference;
  HKEY policy_root;  // nullptr: no policy
  const wchar_t* policy;
  bool by_name;  // the policy for this program rather than for every one
  bool canary_first;
};
void PrintTo(const SearchKind& row, std::ostream* os) {
  *os << velmora::testing::test_name_of(row.name);
}
using StableFirst = RuntimeLookupRow<SearchKind>;

TEST_P(StableFirst, UnlessTheSearchKindSaysOtherwise) {
  const SearchKind& c = GetParam();
  const fs::path stable_folder = install_runtime(folder_ / "stable", L"130.0.2849.39");
  const fs::path canary_folder = install_runtime(folder_ / "canary", L"133.0.3000.0");
  const RegisteredRuntime stable(STABLE_CLIENT_STATE, stable_folder);
  const RegisteredRuntime canary(CANARY_CLIENT_STATE, canary_folder);
  const auto found = find();
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->kind, WebViewRuntime::Kind::Installed);

  const ScopedVariable search_kind(L"WEBVIEW2_CHANNEL_SEARCH_KIND", c.search_kind);
  const ScopedVariable preference(L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", c.preference);
  std::optional<Policy> policy;
  if (c.policy != nullptr)
    policy.emplace(c.policy_root, c.policy, c.by_name ? exe_name() : L"*", L"1");
  EXPECT_EQ(found_dll(), client_dll(c.canary_first ? canary_folder : stable_folder));
}

INSTANTIATE_TEST_SUITE_P(
    RuntimeLookup, StableFirst,
    ::testing::Values(SearchKind{"nothing set", nullptr, nullptr, nullptr, nullptr, false, false},
                      SearchKind{"search kind 1", L"1", nullptr, nullptr, nullptr, false, true},
                      SearchKind{"search kind 0", L"0", nullptr, nullptr, nullptr, false, false},
                      SearchKind{"preference 1", nullptr, L"1", nullptr, nullptr, false, true},
                      SearchKind{"preference 0", nullptr, L"0", nullptr, nullptr, false, false},
                      SearchKind{"the newer variable first", L"1", L"0", nullptr, nullptr, false,
                                 true},
                      SearchKind{"machine search kind", nullptr, nullptr, HKEY_LOCAL_MACHINE,
                                 L"ChannelSearchKind", false, true},
                      SearchKind{"user preference", nullptr, nullptr, HKEY_CURRENT_USER,
                                 L"ReleaseChannelPreference", true, true},
                      SearchKind{"the variable over the policy", L"0", nullptr, HKEY_LOCAL_MACHINE,
                                 L"ChannelSearchKind", true, false},
                      SearchKind{"an empty variable over the policy", L"", nullptr,
                                 HKEY_CURRENT_USER, L"ChannelSearchKind", false, false},
                      SearchKind{"an empty older variable over the policy", nullptr, L"",
                                 HKEY_LOCAL_MACHINE, L"ReleaseChannelPreference", false, false}),
    velmora::testing::RowName());

// A policy may be written as a number, too.
TEST_F(RuntimeLookup, ASearchKindPolicyWrittenAsANumberPutsCanaryFirst) {
  const fs::path stable_folder = install_runtime(folder_ / "stable", L"130.0.2849.39");
  const fs::path canary_folder = install_runtime(folder_ / "canary", L"133.0.3000.0");
  const RegisteredRuntime stable(STABLE_CLIENT_STATE, stable_folder);
  const RegisteredRuntime canary(CANARY_CLIENT_STATE, canary_folder);
  const Policy number(HKEY_CURRENT_USER, L"ChannelSearchKind", L"*", DWORD{1});
  ASSERT_TRUE(number.written());
  EXPECT_EQ(found_dll(), client_dll(canary_folder));
}

enum class Found { Stable, Beta, Canary, None };
struct Channels {
  const char* name;
  const wchar_t* channels;  // the variable; nullptr: unset
  const wchar_t* policy;    // every program's, in the machine's policies; nullptr: none
  const wchar_t* search_kind;
  Found expected;
};
void PrintTo(const Channels& row, std::ostream* os) {
  *os << velmora::testing::test_name_of(row.name);
}
using ReleaseChannels = RuntimeLookupRow<Channels>;

TEST_P(ReleaseChannels, LimitTheSearch) {
  const Channels& c = GetParam();
  const fs::path stable_folder = install_runtime(folder_ / "stable", L"130.0.2849.39");
  const fs::path beta_folder = install_runtime(folder_ / "beta", L"131.0.2900.0");
  const fs::path canary_folder = install_runtime(folder_ / "canary", L"133.0.3000.0");
  const RegisteredRuntime stable(STABLE_CLIENT_STATE, stable_folder);
  const RegisteredRuntime beta(BETA_CLIENT_STATE, beta_folder);
  const RegisteredRuntime canary(CANARY_CLIENT_STATE, canary_folder);
  const ScopedVariable channels(L"WEBVIEW2_RELEASE_CHANNELS", c.channels);
  const ScopedVariable search_kind(L"WEBVIEW2_CHANNEL_SEARCH_KIND", c.search_kind);
  std::optional<Policy> policy;
  if (c.policy != nullptr) policy.emplace(HKEY_LOCAL_MACHINE, L"ReleaseChannels", L"*", c.policy);
  const std::wstring expected[] = {client_dll(stable_folder), client_dll(beta_folder),
                                   client_dll(canary_folder), L"none"};
  EXPECT_EQ(found_dll(), expected[static_cast<int>(c.expected)]);
}

INSTANTIATE_TEST_SUITE_P(
    RuntimeLookup, ReleaseChannels,
    ::testing::Values(
        Channels{"every channel", nullptr, nullptr, nullptr, Found::Stable},
        Channels{"beta and canary", L"1,3", nullptr, nullptr, Found::Beta},
        Channels{"beta and canary, least stable first", L"3, 1", nullptr, L"1", Found::Canary},
        Channels{"dev only, not installed", L"2", nullptr, nullptr, Found::None},
        Channels{"the policy", nullptr, L"3", nullptr, Found::Canary},
        Channels{"the variable over the policy", L"0,1", L"3", nullptr, Found::Stable},
        Channels{"an empty variable over the policy", L"", L"3", nullptr, Found::Stable},
        Channels{"nothing it names is a channel", L"7,x", nullptr, nullptr, Found::Stable}),
    velmora::testing::RowName());

// The least stable of all, after Canary; release channels cannot name it.
TEST_F(RuntimeLookup, TheInternalChannelComesLast) {
  const fs::path internal_folder = install_runtime(folder_ / "internal", L"134.0.3100.0");
  const RegisteredRuntime internal(INTERNAL_CLIENT_STATE, internal_folder, HKEY_LOCAL_MACHINE);
  EXPECT_EQ(found_dll(), client_dll(internal_folder));
  {
    const ScopedVariable channels(L"WEBVIEW2_RELEASE_CHANNELS", L"0,1,2,3");
    EXPECT_EQ(found_dll(), L"none");
  }
  const fs::path canary_folder = install_runtime(folder_ / "canary", L"133.0.3000.0");
  const RegisteredRuntime canary(CANARY_CLIENT_STATE, canary_folder);
  EXPECT_EQ(found_dll(), client_dll(canary_folder));
  const ScopedVariable least_stable(L"WEBVIEW2_CHANNEL_SEARCH_KIND", L"1");
  EXPECT_EQ(found_dll(), client_dll(internal_folder));
}

TEST_F(RuntimeLookup, SkipsRuntimesTooOldOrWithoutTheirDll) {
  // The first with custom schemes, and the build before it.
  const fs::path old_folder = install_runtime(folder_ / "old", L"110.0.1587.39");
  const fs::path canary_folder = install_runtime(folder_ / "canary", L"110.0.1587.40");
  const RegisteredRuntime stable(STABLE_CLIENT_STATE, old_folder);
  const RegisteredRuntime canary(CANARY_CLIENT_STATE, canary_folder);
  auto found = find();
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->dll, client_dll(canary_folder));
  fs::remove(canary_folder / "EBWebView" / "x64" / "EmbeddedBrowserWebView.dll");
  EXPECT_FALSE(find().has_value());
}

TEST_F(RuntimeLookup, TheProfileIsInLocalApplicationDataUnlessTheVariableOrAPolicyNamesAnother) {
  const std::wstring fallback = local_app_data() + L"\\Velmora";
  EXPECT_EQ(webview_user_data_folder(), fallback);
  {
    const ScopedVariable empty(L"WEBVIEW2_USER_DATA_FOLDER", L"");
    EXPECT_EQ(webview_user_data_folder(), fallback);
  }
  {
    const ScopedVariable named(L"WEBVIEW2_USER_DATA_FOLDER", L"D:\\profiles\\velmora");
    EXPECT_EQ(webview_user_data_folder(), L"D:\\profiles\\velmora");
  }
  {
    // A profile folder is never shared by every program.
    const Policy all(HKEY_LOCAL_MACHINE, L"UserDataFolder", L"*", L"D:\\profiles\\everyone");
    EXPECT_EQ(webview_user_data_folder(), fallback);
  }
  const Policy user(HKEY_CURRENT_USER, L"UserDataFolder", exe_name(), L"D:\\profiles\\user");
  EXPECT_EQ(webview_user_data_folder(), L"D:\\profiles\\user");
  const Policy machine(HKEY_LOCAL_MACHINE, L"UserDataFolder", exe_name(), L"D:\\profiles\\machine");
  EXPECT_EQ(webview_user_data_folder(), L"D:\\profiles\\machine");
  {
    const ScopedVariable named(L"WEBVIEW2_USER_DATA_FOLDER", L"D:\\profiles\\velmora");
    EXPECT_EQ(webview_user_data_folder(), L"D:\\profiles\\velmora");
  }
  const ScopedVariable empty(L"WEBVIEW2_USER_DATA_FOLDER", L"");
  EXPECT_EQ(webview_user_data_folder(), fallback);
}

// Wine keeps no AppUserModelID for a process, so the names are given here as the program would
// have them with one.
TEST(WebViewOverrides, TheAppUserModelIdComesBeforeTheFileNameAndEveryProgramLast) {
  const ScopedVariable no_fixed(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", std::nullopt);
  EXPECT_EQ(policy_value_names().back(), exe_name());
  const std::vector<std::wstring> names = {L"Velmora.Tests.Lookup", exe_name()};
  const auto folder = [&names] {
    const auto found = find_override(WebViewOverride::BrowserExecutableFolder, names);
    return found ? found->value : L"none";
  };
  EXPECT_EQ(folder(), L"none");
  const Policy all(HKEY_CURRENT_USER, L"BrowserExecutableFolder", L"*", L"D:\\all");
  EXPECT_EQ(folder(), L"D:\\all");
  const Policy by_file(HKEY_CURRENT_USER, L"BrowserExecutableFolder", exe_name(), L"D:\\file");
  EXPECT_EQ(folder(), L"D:\\file");
  const Policy by_id(HKEY_CURRENT_USER, L"BrowserExecutableFolder", L"Velmora.Tests.Lookup",
                     L"D:\\id");
  EXPECT_EQ(folder(), L"D:\\id");
  const auto found = find_override(WebViewOverride::BrowserExecutableFolder, names);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->origin, "the user's policy BrowserExecutableFolder for Velmora.Tests.Lookup");
}

}  // namespace
}  // namespace velmora::platform::win32

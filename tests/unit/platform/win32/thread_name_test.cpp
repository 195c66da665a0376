#include "platform/thread_name.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/win32/system_function.hpp"

namespace velmora::platform {
namespace {

TEST(ThreadName, TheSystemShowsTheName) {
  using GetThreadDescription = HRESULT(WINAPI*)(HANDLE, PWSTR*);
  const auto get_description =
      win32::find_system_function<GetThreadDescription>(L"kernel32.dll", "GetThreadDescription");
  ASSERT_NE(get_description, nullptr);

  name_this_thread("main \xC3\xA9");
  PWSTR description = nullptr;
  ASSERT_TRUE(SUCCEEDED(get_description(::GetCurrentThread(), &description)));
  EXPECT_EQ(std::wstring(description), L"main \u00E9");
  ::LocalFree(description);
}

}  // namespace
}  // namespace velmora::platform

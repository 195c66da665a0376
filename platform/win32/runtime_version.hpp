#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora::platform::win32 {

// The oldest runtime that has every interface used here: custom schemes came last.
inline constexpr wchar_t MINIMUM_RUNTIME_VERSION[] = L"110.0.1587.40";

// A runtime version, "major.minor.build.patch".
using RuntimeVersion = std::array<std::uint32_t, 4>;

// The four numbers of "130.0.2849.39", also with a channel name after a space ("... beta");
// nothing for anything else.
std::optional<RuntimeVersion> parse_runtime_version(std::wstring_view text);

// True when `text` names a version of at least MINIMUM_RUNTIME_VERSION.
bool meets_minimum_runtime(std::wstring_view text);

}  // namespace velmora::platform::win32

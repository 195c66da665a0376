#pragma once

#include <cstdint>
#include <vector>

namespace velmora::host {

inline constexpr int DEFAULT_ICON_SIZE = 460;

// The window icon: size² pixels of 8-bit RGBA (straight alpha), rows top to bottom. Drawn in code
// so that no image file ships with the program; the installed icon files are drawn by it too, at
// their own sizes.
std::vector<std::uint8_t> default_icon_rgba(int size = DEFAULT_ICON_SIZE);

}  // namespace velmora::host

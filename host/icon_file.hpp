#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace velmora::host {

// The sizes in the Windows icon file: the shell picks among them for each place it shows one.
inline constexpr int ICO_SIZES[] = {16, 24, 32, 48, 64, 128, 256};

// A Windows .ico file of the default icon, one 32-bit image (BGRA, straight alpha) per size,
// each drawn at its size; sizes from 1 to 256.
std::vector<std::uint8_t> default_icon_ico(std::span<const int> sizes = ICO_SIZES);

}  // namespace velmora::host

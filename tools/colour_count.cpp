#include "colour_count.hpp"

#include <cstdint>
#include <unordered_set>

namespace velmora::tools {

std::size_t colour_count(std::span<const unsigned char> rgb) {
  std::unordered_set<std::uint32_t> colours;
  for (std::size_t i = 0; i + 3 <= rgb.size(); i += 3) {
    colours.insert(static_cast<std::uint32_t>(rgb[i]) << 16 |
                   static_cast<std::uint32_t>(rgb[i + 1]) << 8 | rgb[i + 2]);
  }
  return colours.size();
}

}  // namespace velmora::tools

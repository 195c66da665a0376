#pragma once

#include <cstddef>
#include <span>

namespace velmora::tools {

// The number of distinct colours among 24-bit RGB pixels, three bytes each (a trailing partial
// pixel is left out). What the frame tests tell a drawn page from an empty window by: an empty
// window has one colour, a page's anti-aliased text hundreds.
std::size_t colour_count(std::span<const unsigned char> rgb);

}  // namespace velmora::tools

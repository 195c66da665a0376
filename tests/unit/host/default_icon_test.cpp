#include "host/default_icon.hpp"

#include <gtest/gtest.h>

#include <set>

namespace velmora::host {
namespace {

constexpr std::size_t SIZE = DEFAULT_ICON_SIZE;

std::uint8_t alpha_at(const std::vector<std::uint8_t>& rgba, std::size_t x, std::size_t y) {
  return rgba[(y * SIZE + x) * 4 + 3];
}

TEST(DefaultIcon, IsA460SquareOfRgbaWithATransparentMarginAndAnOpaqueCentre) {
  const std::vector<std::uint8_t> rgba = default_icon_rgba();
  ASSERT_EQ(rgba.size(), 846'400u);
  EXPECT_EQ(alpha_at(rgba, 0, 0), 0);  // rounded corners
  EXPECT_EQ(alpha_at(rgba, SIZE - 1, SIZE - 1), 0);
  EXPECT_EQ(alpha_at(rgba, SIZE / 2, 5), 0);  // margin around the tile
  EXPECT_EQ(alpha_at(rgba, SIZE / 2, SIZE / 2), 255);
  EXPECT_EQ(alpha_at(rgba, SIZE / 10, SIZE / 2), 255);
}

TEST(DefaultIcon, ShowsAPictureRatherThanOneColour) {
  const std::vector<std::uint8_t> rgba = default_icon_rgba();
  std::set<std::uint32_t> colours;
  std::size_t edge_pixels = 0;
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    colours.insert(static_cast<std::uint32_t>(rgba[i] << 24 | rgba[i + 1] << 16 | rgba[i + 2] << 8 |
                                              rgba[i + 3]));
    if (rgba[i + 3] > 0 && rgba[i + 3] < 255) ++edge_pixels;
  }
  EXPECT_GT(colours.size(), 100u);
  EXPECT_GT(edge_pixels, 500u);  // anti-aliased outline
  // The padlock's body is light on the dark tile.
  const std::size_t body = ((SIZE * 70 / 100) * SIZE + SIZE * 30 / 100) * 4;
  EXPECT_GT(rgba[body], 200);
  EXPECT_EQ(rgba, default_icon_rgba());  // the same picture every time
}

}  // namespace
}  // namespace velmora::host

#include "host/icon_file.hpp"

#include <gtest/gtest.h>

#include "host/default_icon.hpp"

namespace velmora::host {
namespace {

std::uint32_t read16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8);
}

std::uint32_t read32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return read16(b, at) | read16(b, at + 2) << 16;
}

TEST(IconFile, HoldsEachSizeAsA32BitImageOfTheDefaultIcon) {
  const int sizes[] = {16, 48, 256};
  const std::vector<std::uint8_t> ico = default_icon_ico(sizes);
  ASSERT_GE(ico.size(), 6u + 3 * 16);
  EXPECT_EQ(read16(ico, 0), 0u);
  EXPECT_EQ(read16(ico, 2), 1u);  // icon
  EXPECT_EQ(read16(ico, 4), 3u);
  std::size_t end = 6 + 3 * 16;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t entry = 6 + 16 * i;
    const auto n = static_cast<std::uint32_t>(sizes[i]);
    EXPECT_EQ(ico[entry], n == 256 ? 0 : n);
    EXPECT_EQ(ico[entry + 1], n == 256 ? 0 : n);
    EXPECT_EQ(read16(ico, entry + 6), 32u);
    const std::uint32_t size = read32(ico, entry + 8);
    const std::uint32_t offset = read32(ico, entry + 12);
    EXPECT_EQ(offset, end) << "images follow one another";
    EXPECT_EQ(size, 40 + n * n * 4 + (n + 31) / 32 * 4 * n);
    EXPECT_EQ(read32(ico, offset + 4), n);
    EXPECT_EQ(read32(ico, offset + 8), 2 * n);  // colour and mask
    // The bottom-up BGRA rows hold the picture: its top-left pixel is the last row's first.
    const std::vector<std::uint8_t> rgba = default_icon_rgba(sizes[i]);
    const std::size_t centre = (std::size_t{n} / 2 * n + n / 2) * 4;
    const std::size_t stored = offset + 40 + ((n - 1 - n / 2) * n + n / 2) * 4;
    EXPECT_EQ(ico[stored], rgba[centre + 2]);
    EXPECT_EQ(ico[stored + 2], rgba[centre]);
    EXPECT_EQ(ico[stored + 3], rgba[centre + 3]);
    end = offset + size;
  }
  EXPECT_EQ(end, ico.size());
}

TEST(DefaultIcon, DrawsAtAnySize) {
  const std::vector<std::uint8_t> small = default_icon_rgba(48);
  ASSERT_EQ(small.size(), 48u * 48 * 4);
  EXPECT_EQ(small[3], 0);                         // a transparent corner
  EXPECT_EQ(small[(24 * 48 + 24) * 4 + 3], 255);  // an opaque centre
}

}  // namespace
}  // namespace velmora::host

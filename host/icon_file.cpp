#include "host/icon_file.hpp"

#include <cstddef>

#include "host/default_icon.hpp"

namespace velmora::host {
namespace {

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// One image as an icon's DIB: a BITMAPINFOHEADER of twice the height (colour and mask), the
// colour rows bottom to top, then the 1-bit AND mask, which 32-bit images leave clear.
std::vector<std::uint8_t> icon_image(int size) {
  const std::vector<std::uint8_t> rgba = default_icon_rgba(size);
  const auto n = static_cast<std::uint32_t>(size);
  const std::uint32_t mask_row = (n + 31) / 32 * 4;
  std::vector<std::uint8_t> out;
  put32(out, 40);
  put32(out, n);
  put32(out, 2 * n);
  put16(out, 1);   // planes
  put16(out, 32);  // bits per pixel
  put32(out, 0);   // BI_RGB
  put32(out, n * n * 4 + mask_row * n);
  for (int i = 0; i < 4; ++i) put32(out, 0);  // resolution, palette
  for (std::size_t y = n; y-- > 0;) {
    for (std::size_t x = 0; x < n; ++x) {
      const std::uint8_t* p = &rgba[(y * n + x) * 4];
      out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  out.resize(out.size() + std::size_t{mask_row} * n, 0);
  return out;
}

}  // namespace

std::vector<std::uint8_t> default_icon_ico(std::span<const int> sizes) {
  std::vector<std::vector<std::uint8_t>> images;
  for (int size : sizes) images.push_back(icon_image(size));
  std::vector<std::uint8_t> out;
  put16(out, 0);
  put16(out, 1);  // an icon, not a cursor
  put16(out, static_cast<std::uint32_t>(images.size()));
  auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const auto side = static_cast<std::uint8_t>(sizes[i] == 256 ? 0 : sizes[i]);  // 0 means 256
    out.insert(out.end(), {side, side, 0, 0});
    put16(out, 1);
    put16(out, 32);
    put32(out, static_cast<std::uint32_t>(images[i].size()));
    put32(out, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
  return out;
}

}  // namespace velmora::host

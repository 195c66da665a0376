#include "host/default_icon.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace velmora::host {

namespace {

// The picture is a padlock on a rounded tile, drawn from signed distances (negative inside),
// which gives anti-aliased edges for free.
struct Vec {
  double x;
  double y;
};

// Nothing here can overflow, so std::hypot's slower care buys nothing.
double length(Vec v) {
  return std::sqrt(v.x * v.x + v.y * v.y);
}

double rounded_box(Vec p, Vec centre, Vec half, double radius) {
  const Vec q{std::abs(p.x - centre.x) - half.x + radius,
              std::abs(p.y - centre.y) - half.y + radius};
  const Vec outside{std::max(q.x, 0.0), std::max(q.y, 0.0)};
  return length(outside) + std::min(std::max(q.x, q.y), 0.0) - radius;
}

double circle(Vec p, Vec centre, double radius) {
  return length({p.x - centre.x, p.y - centre.y}) - radius;
}

// The shackle: the upper half of a ring, continued by two straight legs down into the body.
double shackle(Vec p, Vec centre, double radius, double thickness, double leg) {
  Vec q{p.x - centre.x, p.y - centre.y};
  if (q.y > 0) q.y = std::max(q.y - leg, 0.0);
  return std::abs(length(q) - radius) - thickness / 2;
}

double coverage(double distance) {
  return std::clamp(0.5 - distance, 0.0, 1.0);
}

using Colour = std::array<double, 4>;  // straight RGBA, 0..1

Colour over(Colour top, Colour bottom) {
  // Most pixels are wholly inside or outside each shape: skip the divisions there.
  if (top[3] >= 1) return top;
  if (top[3] <= 0 && (bottom[3] >= 1 || bottom[3] <= 0)) {
    return bottom[3] <= 0 ? Colour{0, 0, 0, 0} : bottom;
  }
  const double a = top[3] + bottom[3] * (1 - top[3]);
  if (a <= 0) return {0, 0, 0, 0};
  Colour out{};
  for (std::size_t i = 0; i < 3; ++i) {
    out[i] = (top[i] * top[3] + bottom[i] * bottom[3] * (1 - top[3])) / a;
  }
  out[3] = a;
  return out;
}

Colour with_alpha(Colour c, double alpha) {
  return {c[0], c[1], c[2], c[3] * alpha};
}

std::uint8_t to_byte(double v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

}  // namespace

std::vector<std::uint8_t> default_icon_rgba(int size) {
  const int n = size;
  const double s = n;
  const Colour tile_top{0.16, 0.42, 0.55, 1};
  const Colour tile_bottom{0.09, 0.22, 0.36, 1};
  const Colour metal{0.96, 0.97, 0.98, 1};
  const Colour hole{0.10, 0.24, 0.38, 1};

  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(n) * n * 4);
  for (int y = 0; y < n; ++y) {
    const double t = y / (s - 1);
    Colour tile{};
    for (std::size_t i = 0; i < 4; ++i) tile[i] = tile_top[i] * (1 - t) + tile_bottom[i] * t;
    for (int x = 0; x < n; ++x) {
      const Vec p{x + 0.5, y + 0.5};
      Colour c{0, 0, 0, 0};
      c = over(with_alpha(tile,
                          coverage(rounded_box(p, {s / 2, s / 2}, {s * 0.46, s * 0.46}, s * 0.19))),
               c);
      c = over(
          with_alpha(metal, coverage(shackle(p, {s / 2, s * 0.40}, s * 0.13, s * 0.055, s * 0.08))),
          c);
      c = over(with_alpha(metal, coverage(rounded_box(p, {s / 2, s * 0.62}, {s * 0.22, s * 0.17},
                                                      s * 0.045))),
               c);
      const double keyhole =
          std::min(circle(p, {s / 2, s * 0.595}, s * 0.042),
                   rounded_box(p, {s / 2, s * 0.665}, {s * 0.018, s * 0.06}, s * 0.012));
      c = over(with_alpha(hole, coverage(keyhole)), c);

      const std::size_t at = (static_cast<std::size_t>(y) * n + x) * 4;
      for (std::size_t i = 0; i < 4; ++i) rgba[at + i] = to_byte(c[i]);
    }
  }
  return rgba;
}

}  // namespace velmora::host

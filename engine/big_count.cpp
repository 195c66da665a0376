#include "engine/big_count.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

namespace velmora::engine {
namespace {

__extension__ using Wide = unsigned __int128;

// The value of x's limb i, or 0 past its end.
Limb limb(std::span<const Limb> x, std::size_t i) {
  return i < x.size() ? x[i] : 0;
}

// The number of limbs below the highest non-zero one, plus one; 0 for zero.
std::size_t used(std::span<const Limb> x) {
  std::size_t n = x.size();
  while (n > 0 && x[n - 1] == 0) --n;
  return n;
}

}  // namespace

void set_zero(std::span<Limb> x) {
  std::fill(x.begin(), x.end(), Limb{0});
}

void set_small(std::span<Limb> x, Limb value) {
  set_zero(x);
  if (!x.empty()) x[0] = value;
}

bool is_zero(std::span<const Limb> x) {
  return used(x) == 0;
}

bool add_multiple(std::span<Limb> x, std::span<const Limb> y, Limb factor) {
  if (factor == 0) return true;
  const std::size_t n = used(y);
  if (n > x.size()) return false;
  Limb carry = 0;
  std::size_t i = 0;
  for (; i < n; ++i) {
    const Wide sum = static_cast<Wide>(y[i]) * factor + x[i] + carry;
    x[i] = static_cast<Limb>(sum);
    carry = static_cast<Limb>(sum >> 64);
  }
  for (; carry != 0 && i < x.size(); ++i) {
    const Limb sum = x[i] + carry;
    carry = sum < carry ? 1 : 0;
    x[i] = sum;
  }
  return carry == 0;
}

int compare(std::span<const Limb> x, std::span<const Limb> y) {
  for (std::size_t i = std::max(x.size(), y.size()); i-- > 0;) {
    const Limb a = limb(x, i), b = limb(y, i);
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

void subtract(std::span<Limb> x, std::span<const Limb> y) {
  Limb borrow = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const Limb b = limb(y, i);
    const Limb d = x[i] - b - borrow;
    borrow = (x[i] < b || (x[i] == b && borrow != 0)) ? 1 : 0;
    x[i] = d;
  }
}

std::size_t bit_width(std::span<const Limb> x) {
  const std::size_t n = used(x);
  if (n == 0) return 0;
  return (n - 1) * 64 + static_cast<std::size_t>(std::bit_width(x[n - 1]));
}

double log2_of(std::span<const Limb> x) {
  const std::size_t n = used(x);
  // The top two limbs carry far more than a double's 53 bits.
  const double top = static_cast<double>(x[n - 1]);
  const double next = n >= 2 ? static_cast<double>(x[n - 2]) : 0.0;
  return std::log2(top + std::ldexp(next, -64)) + 64.0 * static_cast<double>(n - 1);
}

}  // namespace velmora::engine

// Prints the number of distinct colours in a binary PPM picture (P6, 8 bits a channel) read
// from standard input, counted as the frame tools count a window's frames; status 1 for input
// that is not such a picture. The scripts hand it other pictures through ImageMagick:
//   convert FILE ppm:- | colour-count
#include <cctype>
#include <cstdio>
#include <iostream>
#include <optional>
#include <vector>

#include "colour_count.hpp"

namespace {

// The next number of the header, past white space and comments.
std::optional<std::size_t> header_number(std::istream& in) {
  int c = in.get();
  while (c == '#' || std::isspace(c) != 0) {
    if (c == '#') {
      while (c != '\n' && c != EOF) c = in.get();
    }
    c = in.get();
  }
  if (std::isdigit(c) == 0) return std::nullopt;
  std::size_t value = 0;
  while (std::isdigit(c) != 0) {
    value = value * 10 + static_cast<std::size_t>(c - '0');
    if (value > 1u << 20) return std::nullopt;
    c = in.get();
  }
  return std::isspace(c) != 0 ? std::optional(value) : std::nullopt;  // one space before pixels
}

}  // namespace

int main() {
  std::cin >> std::noskipws;
  char magic[2] = {};
  if (!std::cin.read(magic, 2) || magic[0] != 'P' || magic[1] != '6') {
    std::fputs("colour-count: not a binary PPM picture\n", stderr);
    return 1;
  }
  const auto width = header_number(std::cin);
  const auto height = header_number(std::cin);
  const auto maxval = header_number(std::cin);
  // A bound far above any screen's pixels, so a broken header cannot ask for all memory.
  if (!width || !height || maxval != 255u || *width * *height > std::size_t{1} << 26) {
    std::fputs("colour-count: not an 8-bit PPM header\n", stderr);
    return 1;
  }
  std::vector<unsigned char> rgb(*width * *height * 3);
  if (!std::cin.read(reinterpret_cast<char*>(rgb.data()),
                     static_cast<std::streamsize>(rgb.size()))) {
    std::fputs("colour-count: the picture ends early\n", stderr);
    return 1;
  }
  std::printf("%zu\n", velmora::tools::colour_count(rgb));
  return 0;
}

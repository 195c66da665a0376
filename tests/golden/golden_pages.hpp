#pragma once

#include <array>
#include <string>
#include <string_view>

namespace velmora::golden {

// A file under tests/golden and how the code makes its content today.
struct GoldenPage {
  std::string_view name;
  std::string (*make)();
};

// The start document, the first render's HTML (style sheet included), where the mount puts
// each slot, the order Tab moves the focus in and the switches with their labels and states:
// what every host hands the page before the user does anything.
const std::array<GoldenPage, 5>& golden_pages();

}  // namespace velmora::golden

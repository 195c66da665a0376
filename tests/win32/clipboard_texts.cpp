#include "clipboard_texts.hpp"

#include <charconv>
#include <utility>

namespace velmora::test {
namespace {

// The UTF-16 column: printable ASCII as itself, every other unit as \uXXXX.
std::optional<std::u16string> utf16_units(std::string_view text) {
  std::u16string units;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c < ' ' || c > '~') return std::nullopt;
    if (c != '\\') {
      units += static_cast<char16_t>(c);
      ++i;
      continue;
    }
    if (text.substr(i, 2) != "\\u" || text.size() - i < 6) return std::nullopt;
    unsigned unit = 0;
    const char* digits = text.data() + i + 2;
    if (std::from_chars(digits, digits + 4, unit, 16).ptr != digits + 4) return std::nullopt;
    units += static_cast<char16_t>(unit);
    i += 6;
  }
  return units;
}

}  // namespace

std::optional<std::vector<ClipboardCase>> parse_clipboard_texts(std::string_view file) {
  std::vector<ClipboardCase> rows;
  while (!file.empty()) {
    const std::size_t end = file.find('\n');
    const std::string_view line = file.substr(0, end);
    file = end == std::string_view::npos ? std::string_view() : file.substr(end + 1);
    if (line.starts_with('#')) continue;
    const std::size_t first = line.find('\t');
    const std::size_t second = line.find('\t', first == std::string_view::npos ? first : first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    auto units = utf16_units(line.substr(second + 1));
    if (!units) return std::nullopt;
    rows.push_back({std::string(line.substr(0, first)),
                    std::string(line.substr(first + 1, second - first - 1)), std::move(*units)});
  }
  return rows;
}

}  // namespace velmora::test

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::test {

// A row of tests/clipboard_texts.txt, the table both clipboard tests copy from.
struct ClipboardCase {
  std::string name;
  std::string utf8;
  std::u16string utf16;  // what another process reads back, before the NUL
};

// The table as it was when the build was configured (the test runs under wine, away from the
// source tree).
extern const std::string_view CLIPBOARD_TEXTS_FILE;

// The rows of a table in that file's format; nullopt when a line is not a row.
std::optional<std::vector<ClipboardCase>> parse_clipboard_texts(std::string_view file);

}  // namespace velmora::test

#pragma once

// A table of cases as tests of their own (TEST_P), so that each row passes or fails alone and
// shows by name: GoogleTest calls a row "Prefix/Suite.Test/RowName", taken from the row's `name`
// with its words run together ("lone continuation" is "LoneContinuation"). A table walked in a
// loop inside one TEST hides which row failed behind a message, and an ASSERT stops the rest.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace velmora::testing {

inline std::string test_name_of(std::string_view words) {
  std::string name;
  bool word_start = true;
  for (const char c : words) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) == 0) {
      word_start = true;
      continue;
    }
    name += word_start ? static_cast<char>(std::toupper(u)) : c;
    word_start = false;
  }
  return name;
}

// INSTANTIATE_TEST_SUITE_P's last argument for a table whose rows have a `name`. Give the row's
// type a PrintTo that prints test_name_of(name) as well: ctest's name of a row carries what
// GoogleTest prints of it, which for a plain struct is its bytes, pointers included.
struct RowName {
  template <typename Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
    return test_name_of(info.param.name);
  }
};

}  // namespace velmora::testing

#include <gtest/gtest.h>

#include <string_view>

#include "golden_files.hpp"
#include "golden_pages.hpp"

namespace velmora::golden {
namespace {

TEST(Golden, WhatThePageReceivesIsTheGoldenFilesByteForByte) {
  for (const GoldenPage& page : golden_pages()) {
    const std::string_view* file = golden_file(page.name);
    ASSERT_NE(file, nullptr) << page.name;
    EXPECT_EQ(page.make(), *file)
        << page.name << " differs; if the change is meant, run "
        << "`cmake --build --preset default --target update-golden` and review the diff";
  }
}

}  // namespace
}  // namespace velmora::golden

#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "engine/generator_settings.hpp"

namespace velmora::cli {

enum class Mode { Passwords, Readout, Help, Version };

struct Options {
  Mode mode = Mode::Passwords;
  engine::GeneratorSettings settings;
  std::uint64_t count = 1;
};

struct UsageError {
  std::string message;
};

// The defaults are the window's: length 16, the four basic sets, look-alikes excluded.
std::variant<Options, UsageError> parse_options(std::span<const std::string_view> args);

std::string_view usage();

}  // namespace velmora::cli

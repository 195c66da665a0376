#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "engine/generator_settings.hpp"

namespace velmora::cli {

enum class Mode { Passwords, Readout, Help, Version };

struct Options {
  Mode mode = Mode::Passwords;
  engine::GeneratorSettings settings = engine::default_settings();
  std::uint64_t count = 1;
};

// What is wrong with the command line, worded for it (without the program's name).
struct UsageError {
  std::string message;
};

// `velmora-cli [OPTION]... [LENGTH [COUNT]]`, parsed with getopt_long: argv[0] is the program,
// argv may be reordered. Not reentrant (getopt's state is global).
std::variant<Options, UsageError> parse_options(int argc, char** argv);

// The --help text.
const std::string& usage();

// The line that tells the user which flags give the pool characters again.
std::string empty_pool_message(const engine::GeneratorSettings& settings);

}  // namespace velmora::cli

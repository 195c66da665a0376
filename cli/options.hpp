#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/generator_settings.hpp"

namespace velmora::cli {

enum class Mode { Passwords, Readout, Help, Version };

struct Options {
  Mode mode = Mode::Passwords;
  engine::GeneratorSettings settings = engine::default_settings();
  std::uint64_t count = 1;
  bool length_given = false;
  // Password rules, written out or from the list of websites' rules; they choose the characters.
  std::optional<std::string> rules;
  std::optional<std::string> site;
  std::optional<std::string> rules_file;  // the list --site reads, instead of the installed one
};

// What is wrong with the command line, worded for it (without the program's name).
struct UsageError {
  std::string message;
};

// The options as the command line has set them so far.
struct Parsing {
  Options options;
  bool length_given = false;  // LENGTH may not follow --length
  bool count_given = false;
  std::string character_option;  // the first option given that chooses characters, for --rules
};

// One option of the command line. The table of them drives the parser, --help, the shell
// completions and the man page's OPTIONS.
struct CliOption {
  std::string long_name;  // without the dashes
  char short_name = 0;    // 0: none
  std::string argument;   // what the value stands for ("N", "TEXT"); empty: takes no value
  std::string help;       // lower case, no full stop: --help's wording
  unsigned position = 0;  // the positional argument it stands for (1: LENGTH, 2: COUNT), or 0
  bool stops = false;     // shows something else and exits: the other options do not matter
  // What the option sets; the value is empty for an option without one.
  std::function<std::optional<UsageError>(Parsing&, std::string_view value)> apply;
};

// In --help's order.
const std::vector<CliOption>& cli_options();

// `velmora-cli [OPTION]... [LENGTH [COUNT]]`, parsed with getopt_long: argv[0] is the program,
// argv may be reordered. Not reentrant (getopt's state is global).
std::variant<Options, UsageError> parse_options(int argc, char** argv);

// The --help text.
const std::string& usage();

// The line that tells the user which flags give the pool characters again.
std::string empty_pool_message(const engine::GeneratorSettings& settings);

}  // namespace velmora::cli

// The command line of velmora-cli, argv built from the input (arguments split at NUL bytes) and
// parsed in-process by the real parser: never a crash, the same answer twice, and either
// settings within the engine's limits or a message naming the problem.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "cli/options.hpp"
#include "engine/generator_settings.hpp"

namespace {

using namespace velmora;

constexpr std::size_t MAX_ARGS = 16;

std::variant<cli::Options, cli::UsageError> parse(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return cli::parse_options(static_cast<int>(args.size()), argv.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args{"velmora-cli"};
  std::string current;
  for (std::size_t i = 0; i < size && args.size() < MAX_ARGS; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  if (args.size() < MAX_ARGS && !current.empty()) args.push_back(current);

  const auto first = parse(args);
  const auto second = parse(args);  // getopt's state is reset for each run
  if (first.index() != second.index()) __builtin_trap();
  if (const auto* error = std::get_if<cli::UsageError>(&first)) {
    const std::string& message = error->message;
    if (message.empty()) __builtin_trap();
    if (message != std::get<cli::UsageError>(second).message) __builtin_trap();
    return 0;
  }
  const auto& options = std::get<cli::Options>(first);
  if (options.settings.length < engine::MIN_LENGTH ||
      options.settings.length > engine::MAX_LENGTH) {
    __builtin_trap();
  }
  if (options.count != std::get<cli::Options>(second).count) __builtin_trap();
  if (options.settings.length != std::get<cli::Options>(second).settings.length) __builtin_trap();
  return 0;
}

#include "cli/options.hpp"

#include <charconv>

namespace velmora::cli {
namespace {

bool parse_unsigned(std::string_view text, std::uint64_t& out) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && end == text.data() + text.size();
}

}  // namespace

std::string_view usage() {
  return "Usage: velmora-cli [options]\n"
         "Prints random passwords, one per line.\n"
         "\n"
         "  --length N            characters per password, 1 to 512 (default 16)\n"
         "  --count N             number of passwords (default 1)\n"
         "  --no-digits           leave out 0-9\n"
         "  --no-lowercase        leave out a-z\n"
         "  --no-uppercase        leave out A-Z\n"
         "  --no-symbols          leave out ASCII symbols\n"
         "  --latin1              add the Latin-1 supplement\n"
         "  --emoji               add the emoji pack\n"
         "  --include-ambiguous   keep look-alike characters such as O/0 and l/1\n"
         "  --custom TEXT         add the characters of TEXT\n"
         "  --readout             print the entropy, pool size and strength line instead\n"
         "  --help                show this help\n"
         "  --version             show the version\n";
}

std::variant<Options, UsageError> parse_options(std::span<const std::string_view> args) {
  Options o;
  o.settings = engine::default_settings();

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const auto value = [&](std::string_view& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string_view v;
    if (arg == "--help" || arg == "-h") {
      o.mode = Mode::Help;
    } else if (arg == "--readout") {
      o.mode = Mode::Readout;
    } else if (arg == "--version") {
      o.mode = Mode::Version;
    } else if (arg == "--length") {
      std::uint64_t n = 0;
      if (!value(v)) return UsageError{"--length needs a number"};
      if (!parse_unsigned(v, n) || n < engine::MIN_LENGTH || n > engine::MAX_LENGTH) {
        return UsageError{"--length must be a whole number from 1 to 512, not '" + std::string(v) +
                          "'"};
      }
      o.settings.length = n;
    } else if (arg == "--count") {
      if (!value(v)) return UsageError{"--count needs a number"};
      if (!parse_unsigned(v, o.count)) {
        return UsageError{"--count must be a whole number, not '" + std::string(v) + "'"};
      }
    } else if (arg == "--custom") {
      if (!value(v)) return UsageError{"--custom needs a text"};
      o.settings.custom_chars = std::string(v);
    } else if (arg == "--no-digits") {
      o.settings.use_digits = false;
    } else if (arg == "--no-lowercase") {
      o.settings.use_lowercase = false;
    } else if (arg == "--no-uppercase") {
      o.settings.use_uppercase = false;
    } else if (arg == "--no-symbols") {
      o.settings.use_symbols = false;
    } else if (arg == "--latin1") {
      o.settings.use_latin1 = true;
    } else if (arg == "--emoji") {
      o.settings.use_emoji = true;
    } else if (arg == "--include-ambiguous") {
      o.settings.exclude_ambiguous = false;
    } else {
      return UsageError{"unknown option '" + std::string(arg) + "'"};
    }
  }
  return o;
}

}  // namespace velmora::cli

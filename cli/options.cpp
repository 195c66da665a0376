#include "cli/options.hpp"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

#include "cli/set_flags.hpp"
#include "text/utf8.hpp"

namespace velmora::cli {
namespace {

// Codes of the long-only options; the set flags follow from SET_FLAG_CODE.
enum : int {
  CODE_POSITIONAL = 1,  // getopt's code for an argument in order ("-" in the short options)
  CODE_CUSTOM = 256,
  CODE_INCLUDE_AMBIGUOUS,
  CODE_READOUT,
  SET_FLAG_CODE,
};

constexpr char SHORT_OPTIONS[] = "-l:c:hV";

const std::vector<option>& long_options() {
  static const std::vector<option> options = [] {
    std::vector<option> out = {
        {"length", required_argument, nullptr, 'l'},
        {"count", required_argument, nullptr, 'c'},
    };
    for (std::size_t i = 0; i < SET_FLAGS.size(); ++i) {
      out.push_back({SET_FLAGS[i].name, no_argument, nullptr, SET_FLAG_CODE + static_cast<int>(i)});
    }
    out.push_back({"include-ambiguous", no_argument, nullptr, CODE_INCLUDE_AMBIGUOUS});
    out.push_back({"custom", required_argument, nullptr, CODE_CUSTOM});
    out.push_back({"readout", no_argument, nullptr, CODE_READOUT});
    out.push_back({"help", no_argument, nullptr, 'h'});
    out.push_back({"version", no_argument, nullptr, 'V'});
    out.push_back({nullptr, 0, nullptr, 0});
    return out;
  }();
  return options;
}

bool parse_unsigned(std::string_view text, std::uint64_t& out) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && end == text.data() + text.size();
}

std::variant<std::uint64_t, UsageError> parse_length(std::string_view text) {
  std::uint64_t n = 0;
  if (!parse_unsigned(text, n) || n < engine::MIN_LENGTH || n > engine::MAX_LENGTH) {
    return UsageError{"invalid length '" + std::string(text) + "': a whole number from " +
                      std::to_string(engine::MIN_LENGTH) + " to " +
                      std::to_string(engine::MAX_LENGTH)};
  }
  return n;
}

std::variant<std::uint64_t, UsageError> parse_count(std::string_view text) {
  std::uint64_t n = 0;
  if (!parse_unsigned(text, n)) {
    return UsageError{"invalid count '" + std::string(text) + "': a whole number from 0"};
  }
  return n;
}

// The long options whose names begin with `name`; only the one that is exactly `name`, if any.
std::vector<const option*> long_matches(std::string_view name) {
  std::vector<const option*> matches;
  for (const option& o : long_options()) {
    if (o.name == nullptr) break;
    if (name == o.name) return {&o};
    if (std::string_view(o.name).starts_with(name)) matches.push_back(&o);
  }
  return matches;
}

// getopt's own messages name argv[0] and differ between C libraries: the message is worked out
// again from the argument, the same everywhere.
UsageError bad_long_option(std::string_view arg) {
  const std::string_view name = arg.substr(2, arg.find('=') - 2);
  const auto matches = long_matches(name);
  const std::string shown = "'--" + std::string(name) + "'";
  if (matches.empty()) return {"unrecognized option " + shown};
  if (matches.size() > 1) {
    std::string message = "option " + shown + " is ambiguous; possibilities:";
    for (const option* o : matches) message += std::string(" '--") + o->name + "'";
    return {message};
  }
  const std::string full = std::string("'--") + matches[0]->name + "'";
  if (matches[0]->has_arg == no_argument) return {"option " + full + " doesn't allow an argument"};
  return {"option " + full + " requires an argument"};
}

// `bad` is getopt's optopt: 0 for an unknown or ambiguous long option, else the option's code.
UsageError bad_option(int argc, char** argv, int bad) {
  const std::string_view last = optind >= 1 && optind <= argc ? argv[optind - 1] : "";
  if (last.size() > 2 && last.starts_with("--")) {
    const auto matches = long_matches(last.substr(2, last.find('=') - 2));
    if (bad == 0 || (matches.size() == 1 && matches[0]->val == bad)) return bad_long_option(last);
  }
  const char shown[] = {static_cast<char>(bad), '\0'};
  if (bad == 'l' || bad == 'c') {
    return {std::string("option requires an argument -- '") + shown + "'"};
  }
  return {std::string("invalid option -- '") + shown + "'"};
}

}  // namespace

std::variant<Options, UsageError> parse_options(int argc, char** argv) {
  Options o;
  std::vector<std::string_view> positional;
  bool length_option = false;
  bool count_option = false;

  opterr = 0;  // messages of our own, below
  optind = 0;  // a fresh scan on every C library
  for (;;) {
    const int code = getopt_long(argc, argv, SHORT_OPTIONS, long_options().data(), nullptr);
    if (code == -1) break;
    switch (code) {
      case CODE_POSITIONAL:
        positional.emplace_back(optarg);
        break;
      case 'l': {
        auto n = parse_length(optarg);
        if (auto* error = std::get_if<UsageError>(&n)) return *error;
        o.settings.length = std::get<std::uint64_t>(n);
        length_option = true;
        break;
      }
      case 'c': {
        auto n = parse_count(optarg);
        if (auto* error = std::get_if<UsageError>(&n)) return *error;
        o.count = std::get<std::uint64_t>(n);
        count_option = true;
        break;
      }
      case CODE_CUSTOM: {
        const std::string_view text = optarg;
        if (auto at = text::first_invalid_utf8(text)) {
          return UsageError{"invalid UTF-8 in --custom at byte offset " + std::to_string(*at)};
        }
        o.settings.custom_chars = std::string(text);
        break;
      }
      case CODE_INCLUDE_AMBIGUOUS:
        o.settings.exclude_ambiguous = false;
        break;
      case CODE_READOUT:
        o.mode = Mode::Readout;
        break;
      case 'h':
        o.mode = Mode::Help;
        break;
      case 'V':
        o.mode = Mode::Version;
        break;
      default:
        if (code >= SET_FLAG_CODE && code < SET_FLAG_CODE + static_cast<int>(SET_FLAGS.size())) {
          const SetFlag& flag = SET_FLAGS[static_cast<std::size_t>(code - SET_FLAG_CODE)];
          switch_set(o.settings, flag.set, flag.on);
          break;
        }
        return bad_option(argc, argv, optopt);
    }
  }
  // Whatever follows "--".
  for (int i = optind; i < argc; ++i) positional.emplace_back(argv[i]);

  if (positional.size() > 2) {
    return UsageError{"extra argument '" + std::string(positional[2]) + "' (after LENGTH COUNT)"};
  }
  if (!positional.empty()) {
    if (length_option) return UsageError{"length given twice (--length and LENGTH)"};
    auto n = parse_length(positional[0]);
    if (auto* error = std::get_if<UsageError>(&n)) return *error;
    o.settings.length = std::get<std::uint64_t>(n);
  }
  if (positional.size() == 2) {
    if (count_option) return UsageError{"count given twice (--count and COUNT)"};
    auto n = parse_count(positional[1]);
    if (auto* error = std::get_if<UsageError>(&n)) return *error;
    o.count = std::get<std::uint64_t>(n);
  }
  return o;
}

const std::string& usage() {
  static const std::string text = [] {
    const auto row = [](std::string left, std::string_view help) {
      constexpr std::size_t column = 28;
      left.resize(std::max(left.size() + 2, column), ' ');
      return left + std::string(help) + "\n";
    };
    std::string out =
        "Usage: velmora-cli [OPTION]... [LENGTH [COUNT]]\n"
        "Print random passwords, one per line: by default one of 16 characters with at least\n"
        "one digit, lowercase and uppercase letter and symbol, look-alike characters left out.\n"
        "\n";
    out += row("  -l, --length=N", "characters per password, 1 to 512 (default 16)");
    out += row("  -c, --count=N", "number of passwords (default 1)");
    for (const SetFlag& flag : SET_FLAGS)
      out += row(std::string("      --") + flag.name, flag.help);
    out += row("      --include-ambiguous", "keep look-alike characters such as O/0 and l/1");
    out += row("      --custom=TEXT", "add the characters of TEXT (UTF-8)");
    out += row("      --readout", "print the entropy, pool size and strength line instead");
    out += row("  -h, --help", "show this help and exit");
    out += row("  -V, --version", "show the version and exit");
    out +=
        "\n"
        "LENGTH and COUNT may also be given as the first and second argument; '--' ends the\n"
        "options. Long options may be abbreviated where that is unambiguous.\n"
        "\n"
        "Exit status: 0 on success, 1 if the settings give no password or the output cannot be\n"
        "written, 2 for a bad command line.\n";
    return out;
  }();
  return text;
}

std::string empty_pool_message(const engine::GeneratorSettings& settings) {
  std::string off, on;
  for (const SetFlag& flag : SET_FLAGS) {
    std::string& list = flag.on ? on : off;
    list += (list.empty() ? "--" : ", --") + std::string(flag.name);
  }
  std::string message =
      "no characters to choose from; drop one of " + off + ", or add " + on + " or --custom=TEXT";
  if (!settings.custom_chars.empty()) {
    message += " (the --custom characters are all white space";
    message +=
        settings.exclude_ambiguous ? " or look-alikes, which --include-ambiguous keeps)" : ")";
  }
  return message;
}

}  // namespace velmora::cli

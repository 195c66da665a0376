#include "cli/options.hpp"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

#include "cli/set_flags.hpp"
#include "cli/site_rules.hpp"
#include "engine/rules_generator.hpp"
#include "text/utf8.hpp"

namespace velmora::cli {
namespace {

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

std::optional<UsageError> set_length(Parsing& p, std::string_view value) {
  auto n = parse_length(value);
  if (auto* error = std::get_if<UsageError>(&n)) return *error;
  p.options.settings.length = std::get<std::uint64_t>(n);
  p.length_given = true;
  p.options.length_given = true;
  return std::nullopt;
}

std::optional<UsageError> set_count(Parsing& p, std::string_view value) {
  auto n = parse_count(value);
  if (auto* error = std::get_if<UsageError>(&n)) return *error;
  p.options.count = std::get<std::uint64_t>(n);
  p.count_given = true;
  return std::nullopt;
}

std::optional<UsageError> set_custom(Parsing& p, std::string_view value) {
  if (auto at = text::first_invalid_utf8(value)) {
    return UsageError{"invalid UTF-8 in --custom at byte offset " + std::to_string(*at)};
  }
  p.options.settings.custom_chars = std::string(value);
  if (p.character_option.empty()) p.character_option = "custom";
  return std::nullopt;
}

// An option whose text is kept as given.
auto set_text(std::optional<std::string> Options::*field) {
  return [field](Parsing& p, std::string_view value) -> std::optional<UsageError> {
    p.options.*field = std::string(value);
    return std::nullopt;
  };
}

std::optional<UsageError> set_site(Parsing& p, std::string_view value) {
  if (!is_domain_name(value)) {
    return UsageError{"invalid domain '" + std::string(value) +
                      "' for --site: a name such as example.com"};
  }
  p.options.site = std::string(value);
  return std::nullopt;
}

// Rules choose the characters: only the sets that widen `unicode` go with them.
std::optional<UsageError> check_rules_options(const Parsing& p) {
  const Options& o = p.options;
  if (o.rules && o.site) return UsageError{"--rules and --site cannot be used together"};
  if (o.rules_file && !o.site) return UsageError{"--rules-file needs --site=DOMAIN"};
  if ((o.rules || o.site) && !p.character_option.empty()) {
    return UsageError{"--" + p.character_option + " cannot be used with --" +
                      (o.rules ? "rules" : "site") + ": the rules choose the characters"};
  }
  return std::nullopt;
}

// An option that only chooses what the run prints.
auto set_mode(Mode mode) {
  return [mode](Parsing& p, std::string_view) -> std::optional<UsageError> {
    p.options.mode = mode;
    return std::nullopt;
  };
}

// getopt's code for an argument in order ("-" at the start of the short options).
constexpr int CODE_POSITIONAL = 1;
// Options without a short name are told apart by their place in the table.
constexpr int CODE_LONG_ONLY = 256;

int code_of(std::size_t row) {
  const CliOption& o = cli_options()[row];
  return o.short_name != 0 ? o.short_name : CODE_LONG_ONLY + static_cast<int>(row);
}

const std::string& short_options() {
  static const std::string text = [] {
    std::string out = "-";
    for (const CliOption& o : cli_options()) {
      if (o.short_name == 0) continue;
      out += o.short_name;
      if (!o.argument.empty()) out += ':';
    }
    return out;
  }();
  return text;
}

const std::vector<option>& long_options() {
  static const std::vector<option> options = [] {
    std::vector<option> out;
    for (std::size_t i = 0; i < cli_options().size(); ++i) {
      const CliOption& o = cli_options()[i];
      out.push_back({o.long_name.c_str(), o.argument.empty() ? no_argument : required_argument,
                     nullptr, code_of(i)});
    }
    out.push_back({nullptr, 0, nullptr, 0});
    return out;
  }();
  return options;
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
  for (const CliOption& o : cli_options()) {
    if (bad != 0 && o.short_name == bad && !o.argument.empty()) {
      return {std::string("option requires an argument -- '") + shown + "'"};
    }
  }
  return {std::string("invalid option -- '") + shown + "'"};
}

}  // namespace

const std::vector<CliOption>& cli_options() {
  static const std::vector<CliOption> table = [] {
    const engine::GeneratorSettings defaults = engine::default_settings();
    std::vector<CliOption> out = {
        {"length", 'l', "N",
         "characters per password, " + std::to_string(engine::MIN_LENGTH) + " to " +
             std::to_string(engine::MAX_LENGTH) + " (default " + std::to_string(defaults.length) +
             ")",
         1, false, set_length},
        {"count", 'c', "N", "number of passwords (default " + std::to_string(Options{}.count) + ")",
         2, false, set_count},
    };
    for (const SetFlag& flag : SET_FLAGS) {
      out.push_back({flag.name, 0, "", flag.help, 0, false,
                     [&flag](Parsing& p, std::string_view) -> std::optional<UsageError> {
                       switch_set(p.options.settings, flag.set, flag.on());
                       if (!flag.on() && p.character_option.empty()) p.character_option = flag.name;
                       return std::nullopt;
                     }});
    }
    out.push_back({"include-ambiguous", 0, "", "keep look-alike characters such as O/0 and l/1", 0,
                   false, [](Parsing& p, std::string_view) -> std::optional<UsageError> {
                     p.options.settings.exclude_ambiguous = false;
                     if (p.character_option.empty()) p.character_option = "include-ambiguous";
                     return std::nullopt;
                   }});
    out.push_back(
        {"custom", 0, "TEXT", "add the characters of TEXT (UTF-8)", 0, false, set_custom});
    out.push_back({"rules", 0, "RULES",
                   "passwords the password rules RULES allow ('required: digit; maxlength: 16')", 0,
                   false, set_text(&Options::rules)});
    out.push_back({"site", 0, "DOMAIN",
                   "passwords the rules listed for the website DOMAIN (or a parent) allow", 0,
                   false, set_site});
    out.push_back({"rules-file", 0, "FILE", "the list of websites' rules --site reads (JSON)", 0,
                   false, set_text(&Options::rules_file)});
    out.push_back({"readout", 0, "", "print the entropy, pool size and strength line instead", 0,
                   false, set_mode(Mode::Readout)});
    out.push_back({"help", 'h', "", "show this help and exit", 0, true, set_mode(Mode::Help)});
    out.push_back(
        {"version", 'V', "", "show the version and exit", 0, true, set_mode(Mode::Version)});
    return out;
  }();
  return table;
}

std::variant<Options, UsageError> parse_options(int argc, char** argv) {
  Parsing p;
  std::vector<std::string_view> positional;

  opterr = 0;  // messages of our own, below
  optind = 0;  // a fresh scan on every C library
  for (;;) {
    const int code =
        getopt_long(argc, argv, short_options().c_str(), long_options().data(), nullptr);
    if (code == -1) break;
    if (code == CODE_POSITIONAL) {
      positional.emplace_back(optarg);
      continue;
    }
    const auto& rows = cli_options();
    std::size_t row = 0;
    while (row < rows.size() && code_of(row) != code) ++row;
    if (row == rows.size()) return bad_option(argc, argv, optopt);
    const std::string_view value = rows[row].argument.empty() ? "" : optarg;
    if (auto error = rows[row].apply(p, value)) return *error;
  }
  // Whatever follows "--".
  for (int i = optind; i < argc; ++i) positional.emplace_back(argv[i]);

  if (positional.size() > 2) {
    return UsageError{"extra argument '" + std::string(positional[2]) + "' (after LENGTH COUNT)"};
  }
  if (!positional.empty()) {
    if (p.length_given) return UsageError{"length given twice (--length and LENGTH)"};
    if (auto error = set_length(p, positional[0])) return *error;
  }
  if (positional.size() == 2) {
    if (p.count_given) return UsageError{"count given twice (--count and COUNT)"};
    if (auto error = set_count(p, positional[1])) return *error;
  }
  if (auto error = check_rules_options(p)) return *error;
  return p.options;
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
        "Print random passwords, one per line: by default one of " +
        std::to_string(engine::default_settings().length) +
        " characters with at least\n"
        "one digit, lowercase and uppercase letter and symbol, look-alike characters left out.\n"
        "\n";
    for (const CliOption& o : cli_options()) {
      std::string left =
          o.short_name != 0 ? std::string("  -") + o.short_name + ", --" : "      --";
      left += o.long_name;
      if (!o.argument.empty()) left += "=" + o.argument;
      out += row(std::move(left), o.help);
    }
    out +=
        "\n"
        "LENGTH and COUNT may also be given as the first and second argument; '--' ends the\n"
        "options. Long options may be abbreviated where that is unambiguous.\n"
        "\n"
        "With --rules or --site, the length is LENGTH or else the longest the rules allow,\n"
        "up to " +
        std::to_string(engine::RulesGenerator::DEFAULT_RULES_LENGTH) +
        ", and every password of it that the rules allow is equally likely; the readout\n"
        "gives the exact entropy. The rules choose the characters: their 'unicode' class is\n"
        "ascii-printable, with what --latin1 and --emoji add.\n"
        "\n"
        "Exit status: 0 on success, 1 if the settings or rules give no password or the output\n"
        "cannot be written, 2 for a bad command line or malformed rules.\n";
    return out;
  }();
  return text;
}

std::string empty_pool_message(const engine::GeneratorSettings& settings) {
  std::string off, on;
  for (const SetFlag& flag : SET_FLAGS) {
    std::string& list = flag.on() ? on : off;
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

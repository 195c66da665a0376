#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "build_info.hpp"
#include "cli/options.hpp"
#include "cli/password_batches.hpp"
#include "cli/rules_list_file.hpp"
#include "cli/site_rules.hpp"
#include "engine/generator_settings.hpp"
#include "engine/password_generator.hpp"
#include "engine/password_rules.hpp"
#include "engine/rules_generator.hpp"
#include "engine/strength.hpp"
#include "platform/secret_memory.hpp"
#include "text/secret_string.hpp"
#include "text/utf8.hpp"
#include "ui/readout.hpp"

#ifdef _WIN32
#include <windows.h>

#include "cli/wide_args.hpp"
#endif

namespace {

using namespace velmora;

#ifndef _WIN32
// What SIGPIPE did when the program started: it is held off while passwords are written, so that
// a reader going away lets the program wipe them before it ends the way the signal would have.
void (*sigpipe_action)(int) = SIG_DFL;
#endif

// A reader that went away ends the output quietly, as a killing SIGPIPE would where the signal
// is ignored; anything else is worth telling. Every buffer that held a password is wiped by now.
int write_failed() {
  const int error = errno;
#ifdef _WIN32
  // The C runtime reports a pipe closed by its reader as EINVAL.
  const DWORD last = GetLastError();
  if (last == ERROR_NO_DATA || last == ERROR_BROKEN_PIPE || last == ERROR_PIPE_NOT_CONNECTED)
    return 1;
#else
  if (error == EPIPE && sigpipe_action != SIG_IGN) {
    std::signal(SIGPIPE, sigpipe_action);
    std::raise(SIGPIPE);
  }
#endif
  if (error != EPIPE) std::fprintf(stderr, "velmora-cli: write error: %s\n", std::strerror(error));
  return 1;
}

bool write_all(std::string_view data) {
  return std::fwrite(data.data(), 1, data.size(), stdout) == data.size();
}

// The whole text, flushed: a closed or full stdout shows here at the latest.
int write_and_flush(std::string_view data) {
  errno = 0;
  if (!write_all(data) || std::fflush(stdout) != 0) return write_failed();
  return 0;
}

int generation_failed(const engine::GenerateError& error, const engine::GeneratorSettings& s) {
  switch (error.kind) {
    case engine::GenerateError::PoolEmpty:
      std::fprintf(stderr, "velmora-cli: %s\n", cli::empty_pool_message(s).c_str());
      break;
    case engine::GenerateError::LengthTooShort:
      std::fprintf(stderr,
                   "velmora-cli: a password with a character of each of the %zu selected sets "
                   "needs --length=%zu or more\n",
                   error.required_count, error.required_count);
      break;
    case engine::GenerateError::CouldNotGenerate:
      if (error.no_random_bytes) {
        std::fprintf(stderr,
                     "velmora-cli: the system's random number generator is not available, so "
                     "no password was made\n");
      } else {
        std::fprintf(stderr, "velmora-cli: %s\n", engine::status_text(error).c_str());
      }
      break;
  }
  return 1;
}

// Writes options.count passwords from `write_one` (see write_password_batches).
template <typename WriteOne>
int write_passwords(const cli::Options& options, std::size_t max_bytes, WriteOne write_one) {
  // A stdio buffer would keep a copy of the last passwords until exit.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  errno = 0;
  const cli::BatchesEnd end = cli::write_password_batches(
      options.count, max_bytes, engine::SecureRandom::for_this_thread(), write_one, &write_all);
  if (const auto* error = std::get_if<engine::GenerateError>(&end)) {
    // Nothing drawn without a key from the system goes out; what was written before had one.
    return generation_failed(*error, options.settings);
  }
  if (std::holds_alternative<cli::WriteFailed>(end)) return write_failed();
  return write_and_flush("");
}

int run_passwords(const cli::Options& options) {
  // Checked and built once for the whole run: a --count 0 run still reports bad settings.
  auto prepared = engine::PreparedGenerator::prepare(options.settings);
  if (auto* error = std::get_if<engine::GenerateError>(&prepared)) {
    return generation_failed(*error, options.settings);
  }
  const auto& generator = std::get<engine::PreparedGenerator>(prepared);
  return write_passwords(
      options, generator.max_bytes(),
      [&](engine::SecureRandom& random, char* at) -> std::variant<char*, engine::GenerateError> {
        return generator.write(random, at);
      });
}

// Malformed rules: where, as a column counted in characters, and the rules with a mark under
// the place where they can be shown on one line as they are.
int malformed_rules(std::string_view what, std::string_view rules,
                    const engine::RulesSyntaxError& error) {
  std::size_t column = 1;
  for (std::size_t i = 0; i < error.offset && i < rules.size(); ++i) {
    if ((static_cast<unsigned char>(rules[i]) & 0xC0) != 0x80) ++column;
  }
  std::fprintf(stderr, "velmora-cli: %.*s are malformed at column %zu: %s\n",
               static_cast<int>(what.size()), what.data(), column, error.message.c_str());
  const bool one_line = std::none_of(rules.begin(), rules.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
  if (one_line && text::first_invalid_utf8(rules) == std::nullopt) {
    std::fprintf(stderr, "  %.*s\n  %s^\n", static_cast<int>(rules.size()), rules.data(),
                 std::string(column - 1, ' ').c_str());
  }
  return 2;
}

// The rules --site finds: in the list named by --rules-file or the one installed.
std::variant<std::string, int> site_rules_text(const cli::Options& options) {
  const std::optional<std::string> list =
      options.rules_file ? options.rules_file : cli::installed_rules_list();
  if (!list) {
    std::fprintf(stderr,
                 "velmora-cli: the system does not say where velmora-cli is, so its list of "
                 "websites' rules cannot be found; give it with --rules-file=FILE\n");
    return 1;
  }
  auto text = cli::read_rules_list(*list);
  if (auto* error = std::get_if<cli::ReadError>(&text)) {
    std::fprintf(stderr, "velmora-cli: cannot read the list of websites' rules %s: %s\n",
                 list->c_str(), error->message.c_str());
    return 1;
  }
  auto rules = cli::site_rules(std::get<std::string>(text), *options.site);
  if (auto* error = std::get_if<cli::SiteRulesError>(&rules)) {
    if (error->kind == cli::SiteRulesError::Kind::Malformed) {
      std::fprintf(stderr, "velmora-cli: the list of websites' rules %s is malformed: %s\n",
                   list->c_str(), error->message.c_str());
      return 2;
    }
    std::fprintf(stderr,
                 "velmora-cli: %s, nor for a parent domain, in %s; give the website's rules "
                 "with --rules=RULES\n",
                 error->message.c_str(), list->c_str());
    return 1;
  }
  return std::get<std::string>(rules);
}

// The `unicode` class: ascii-printable, and the window's sets that the options add.
std::vector<engine::CodePoint> unicode_characters(const engine::GeneratorSettings& settings) {
  std::vector<engine::CodePoint> out;
  for (const engine::BuiltInSet& set : engine::CHARACTER_SETS) {
    if (set.basic || !(settings.*set.flag)) continue;
    out.insert(out.end(), set.members.begin(), set.members.end());
  }
  return out;
}

int run_rules(const cli::Options& options) {
  std::string text;
  std::string what = "the rules";
  if (options.site) {
    auto found = site_rules_text(options);
    if (const int* status = std::get_if<int>(&found)) return *status;
    text = std::get<std::string>(found);
    what = "the rules for " + *options.site;
  } else {
    text = *options.rules;
  }
  const auto parsed = engine::parse_password_rules(text);
  if (const auto* error = std::get_if<engine::RulesSyntaxError>(&parsed)) {
    return malformed_rules(what, text, *error);
  }
  const auto length = options.length_given ? std::optional(options.settings.length) : std::nullopt;
  const auto unicode = unicode_characters(options.settings);
  const auto prepared =
      engine::RulesGenerator::prepare(std::get<engine::PasswordRules>(parsed), length, unicode);
  if (const auto* error = std::get_if<engine::RulesError>(&prepared)) {
    std::fprintf(stderr, "velmora-cli: %s%s\n", error->message.c_str(),
                 error->kind == engine::RulesError::Kind::LengthOutside
                     ? (", not " + std::to_string(options.settings.length)).c_str()
                     : "");
    return 1;
  }
  const auto& generator = std::get<engine::RulesGenerator>(prepared);
  if (options.mode == cli::Mode::Readout) {
    const double entropy = generator.entropy();
    return write_and_flush(
        ui::format_readout(entropy, generator.alphabet_size(), engine::rate_strength(entropy)) +
        "\n");
  }
  return write_passwords(
      options, generator.length() * text::MAX_UTF8_BYTES,
      [&](engine::SecureRandom& random, char* at) -> std::variant<char*, engine::GenerateError> {
        auto password = generator.generate(random);
        if (auto* error = std::get_if<engine::GenerateError>(&password)) return *error;
        const auto& drawn = std::get<text::SecretString>(password);
        std::memcpy(at, drawn.data(), drawn.size());
        return at + drawn.size();  // the password's SecretString wipes its copy
      });
}

int run(int argc, char** argv) {
  auto parsed = cli::parse_options(argc, argv);
  if (auto* error = std::get_if<cli::UsageError>(&parsed)) {
    std::fprintf(stderr, "velmora-cli: %s\nTry 'velmora-cli --help' for more information.\n",
                 error->message.c_str());
    return 2;
  }
  const auto& options = std::get<cli::Options>(parsed);
  const bool rules = options.rules || options.site;
  if (rules && (options.mode == cli::Mode::Passwords || options.mode == cli::Mode::Readout)) {
    return run_rules(options);
  }
  switch (options.mode) {
    case cli::Mode::Help:
      return write_and_flush(cli::usage());
    case cli::Mode::Version:
      return write_and_flush("velmora-cli " VELMORA_VERSION "\n");
    case cli::Mode::Readout:
      return write_and_flush(ui::readout_line(options.settings) + "\n");
    case cli::Mode::Passwords:
      break;
  }
  return run_passwords(options);
}

}  // namespace

#ifdef _WIN32
// The C runtime's narrow argv is in the ANSI code page: the wide one, as UTF-8, instead.
int wmain(int argc, wchar_t** wargv) {
  platform::protect_secret_memory();
  // Passwords are UTF-8; a console shows them as such only in its UTF-8 code page, which is
  // the console's own setting and is given back afterwards.
  const UINT console_code_page = GetConsoleOutputCP();
  if (console_code_page != 0) SetConsoleOutputCP(CP_UTF8);
  std::vector<std::string> args = cli::utf8_args(argc, wargv);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int status = run(argc, argv.data());
  if (console_code_page != 0) SetConsoleOutputCP(console_code_page);
  return status;
}
#else
// NOLINTNEXTLINE(bugprone-exception-escape): each std::get follows a check of the alternative
int main(int argc, char** argv) {
  platform::protect_secret_memory();
  sigpipe_action = std::signal(SIGPIPE, SIG_IGN);
  return run(argc, argv);
}
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "build_info.hpp"
#include "cli/options.hpp"
#include "engine/generator_settings.hpp"
#include "engine/password_generator.hpp"
#include "text/secret_string.hpp"
#include "text/utf8.hpp"
#include "ui/readout.hpp"

#ifdef _WIN32
#include <windows.h>

#include "cli/wide_args.hpp"
#endif

namespace {

using namespace velmora;

constexpr std::size_t FLUSH_BYTES = 1 << 16;

// A reader that went away ends the output quietly, as a killing SIGPIPE would where the signal
// is ignored; anything else is worth telling.
int write_failed() {
  const int error = errno;
#ifdef _WIN32
  // The C runtime reports a pipe closed by its reader as EINVAL.
  const DWORD last = GetLastError();
  if (last == ERROR_NO_DATA || last == ERROR_BROKEN_PIPE || last == ERROR_PIPE_NOT_CONNECTED)
    return 1;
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

int run_passwords(const cli::Options& options) {
  // Checked and built once for the whole run: a --count 0 run still reports bad settings.
  auto prepared = engine::PreparedGenerator::prepare(options.settings);
  if (auto* error = std::get_if<engine::GenerateError>(&prepared)) {
    return generation_failed(*error, options.settings);
  }
  const auto& generator = std::get<engine::PreparedGenerator>(prepared);
  if (options.count == 0) return write_and_flush("");
  engine::SecureRandom& random = engine::SecureRandom::for_this_thread();
  // The output is buffered here, in memory that is wiped; a stdio buffer would keep a copy of
  // the last passwords until exit.
  std::setvbuf(stdout, nullptr, _IONBF, 0);

  text::SecretString out;
  out.reserve(FLUSH_BYTES + text::MAX_UTF8_BYTES * options.settings.length + 1);
  errno = 0;
  for (std::uint64_t i = 0; i < options.count; ++i) {
    auto password = generator.generate(random);
    if (auto* error = std::get_if<engine::GenerateError>(&password)) {
      // Nothing drawn without a key from the system goes out; what was written before had one.
      out.clear();
      return generation_failed(*error, options.settings);
    }
    out += std::get<text::SecretString>(password);
    out += '\n';
    if (out.size() >= FLUSH_BYTES) {
      const bool ok = write_all(out);
      out.truncate(0);
      if (!ok) return write_failed();
    }
  }
  return write_and_flush(out);
}

int run(int argc, char** argv) {
  auto parsed = cli::parse_options(argc, argv);
  if (auto* error = std::get_if<cli::UsageError>(&parsed)) {
    std::fprintf(stderr, "velmora-cli: %s\nTry 'velmora-cli --help' for more information.\n",
                 error->message.c_str());
    return 2;
  }
  const auto& options = std::get<cli::Options>(parsed);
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
  return run(argc, argv);
}
#endif

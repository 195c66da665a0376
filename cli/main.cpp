#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.hpp"
#include "engine/generator_settings.hpp"
#include "engine/password_generator.hpp"
#include "text/secure_wipe.hpp"
#include "text/utf8.hpp"
#include "ui/readout.hpp"

namespace {

using namespace velmora;

constexpr std::size_t FLUSH_BYTES = 1 << 16;

bool write_all(std::string_view data) {
  return std::fwrite(data.data(), 1, data.size(), stdout) == data.size();
}

int run_passwords(const cli::Options& options) {
  std::string out;
  out.reserve(FLUSH_BYTES + text::MAX_UTF8_BYTES * engine::MAX_LENGTH + 1);
  int status = 0;
  for (std::uint64_t i = 0; i < options.count; ++i) {
    auto result = engine::generate_password(options.settings);
    if (auto* error = std::get_if<engine::GenerateError>(&result)) {
      std::fprintf(stderr, "%s\n", engine::status_text(*error).c_str());
      status = 1;
      break;
    }
    auto& password = std::get<std::string>(result);
    out += password;
    out += '\n';
    text::secure_wipe(password.data(), password.size());
    if (out.size() >= FLUSH_BYTES) {
      if (!write_all(out)) return 1;
      text::secure_wipe(out.data(), out.size());
      out.clear();
    }
  }
  const bool ok = write_all(out) && std::fflush(stdout) == 0;
  text::secure_wipe(out.data(), out.size());
  return ok ? status : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  auto parsed = cli::parse_options(args);
  if (auto* error = std::get_if<cli::UsageError>(&parsed)) {
    std::fprintf(stderr, "velmora-cli: %s\n\n%.*s", error->message.c_str(),
                 static_cast<int>(cli::usage().size()), cli::usage().data());
    return 2;
  }
  const auto& options = std::get<cli::Options>(parsed);
  switch (options.mode) {
    case cli::Mode::Help:
      return write_all(cli::usage()) ? 0 : 1;
    case cli::Mode::Version:
      return write_all("velmora-cli " VELMORA_VERSION "\n") ? 0 : 1;
    case cli::Mode::Readout:
      return write_all(ui::readout_line(options.settings) + "\n") && std::fflush(stdout) == 0 ? 0
                                                                                              : 1;
    case cli::Mode::Passwords:
      break;
  }
  return run_passwords(options);
}

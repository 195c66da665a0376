#pragma once

#include <optional>
#include <string>
#include <variant>

namespace velmora::cli {

// The list of websites' rules installed with velmora-cli: found from where the running program
// is (the system's own record of it, never the environment), at VELMORA_RULES_FROM_BINDIR
// relative to its folder. None when the system does not say where the program is.
std::optional<std::string> installed_rules_list();

// A file's whole text (up to a size far above any list), or why it could not be read.
struct ReadError {
  std::string message;
};
std::variant<std::string, ReadError> read_rules_list(const std::string& path);

}  // namespace velmora::cli

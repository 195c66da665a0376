#pragma once

#include <string>
#include <string_view>

namespace velmora::cli {

// The shell completions and the man page's options, written from the options table at build
// time, so that they always name what --help names.
std::string bash_completion();
std::string zsh_completion();
std::string fish_completion();
// The troff of the OPTIONS section's entries (the heading is the page's own).
std::string man_options();

}  // namespace velmora::cli

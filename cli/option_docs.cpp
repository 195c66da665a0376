#include "cli/option_docs.hpp"

#include <cctype>

#include "cli/options.hpp"

namespace velmora::cli {
namespace {

// --help's wording as a description, and as a sentence.
std::string capitalised(const std::string& help) {
  std::string out = help;
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}
std::string sentence(const std::string& help) {
  return capitalised(help) + ".";
}

// Inside a single-quoted shell word.
std::string single_quoted(std::string_view text) {
  std::string out;
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out;
}

// A zsh _arguments description: brackets and colons are its syntax.
std::string zsh_description(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '[' || c == ']' || c == ':' || c == '\\') out += '\\';
    out += c;
  }
  return single_quoted(out);
}

// troff: a hyphen is a minus sign in options, a backslash is an escape.
std::string troff(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '-') {
      out += "\\-";
    } else if (c == '\\') {
      out += "\\e";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string bash_completion() {
  std::string takes_value, words;
  for (const CliOption& o : cli_options()) {
    if (!o.argument.empty()) {
      if (o.short_name != 0) takes_value += std::string(" -") + o.short_name + " |";
      takes_value += " --" + o.long_name + " |";
    }
    words += (words.empty() ? "--" : " --") + o.long_name + (o.argument.empty() ? "" : "=");
  }
  for (const CliOption& o : cli_options()) {
    if (o.short_name != 0) words += std::string(" -") + o.short_name;
  }
  takes_value.pop_back();  // the last " |"
  takes_value.pop_back();
  return "# bash completion for velmora-cli (generated from its options)\n"
         "_velmora_cli() {\n"
         "  local cur prev\n"
         "  _init_completion -s 2>/dev/null || {\n"
         "    cur=${COMP_WORDS[COMP_CWORD]}\n"
         "    prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
         "  }\n"
         "  case $prev in\n"
         "   " +
         takes_value +
         ") return ;;\n"
         "  esac\n"
         "  if [[ $cur == -* ]]; then\n"
         "    COMPREPLY=($(compgen -W '" +
         words +
         "' -- \"$cur\"))\n"
         "    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace 2>/dev/null\n"
         "  fi\n"
         "}\n"
         "complete -F _velmora_cli velmora-cli\n";
}

std::string zsh_completion() {
  std::string out =
      "#compdef velmora-cli\n"
      "# zsh completion for velmora-cli (generated from its options)\n"
      "\n"
      "_arguments -s -S";
  std::string positionals;
  for (const CliOption& o : cli_options()) {
    const bool value = !o.argument.empty();
    out += " \\\n  ";
    std::string excludes;
    if (o.stops) {
      excludes = "- *";
    } else if (o.short_name != 0 || o.position != 0) {
      if (o.short_name != 0) excludes += std::string("-") + o.short_name + " ";
      excludes += "--" + o.long_name;
      if (o.position != 0) excludes += " " + std::to_string(o.position);
    }
    if (!excludes.empty()) out += "'(" + excludes + ")'";
    const std::string long_form = "--" + o.long_name + (value ? "=" : "");
    if (o.short_name != 0) {
      out += std::string("{-") + o.short_name + (value ? "+" : "") + "," + long_form + "}'";
    } else {
      out += "'" + long_form;
    }
    out += "[" + zsh_description(o.help) + "]";
    if (value) out += ":" + o.long_name;
    out += "'";
    if (o.position != 0) {
      positionals += " \\\n  '" + std::to_string(o.position) + "::" + o.long_name + "'";
    }
  }
  return out + positionals + "\n";
}

std::string fish_completion() {
  std::string out =
      "# fish completion for velmora-cli (generated from its options)\n"
      "complete -c velmora-cli -f\n";
  for (const CliOption& o : cli_options()) {
    out += "complete -c velmora-cli";
    if (o.short_name != 0) out += std::string(" -s ") + o.short_name;
    out += " -l " + o.long_name;
    if (!o.argument.empty()) out += " -x";
    out += " -d '" + single_quoted(capitalised(o.help)) + "'\n";
  }
  return out;
}

std::string man_options() {
  std::string out;
  for (const CliOption& o : cli_options()) {
    out += ".TP\n";
    if (o.short_name != 0) out += std::string("\\fB\\-") + o.short_name + "\\fR, ";
    out += "\\fB\\-\\-" + troff(o.long_name) + "\\fR";
    if (!o.argument.empty()) out += "=\\fI" + troff(o.argument) + "\\fR";
    out += "\n" + troff(sentence(o.help)) + "\n";
  }
  return out;
}

}  // namespace velmora::cli

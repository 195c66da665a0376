#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace velmora::cli {

// Why a list of websites' rules gives none for a domain.
struct SiteRulesError {
  enum class Kind { NotFound, Malformed };
  Kind kind;
  std::string message;
};

// Whether `domain` is a host name: labels of letters, digits and '-', separated by dots (one
// final dot allowed).
bool is_domain_name(std::string_view domain);

// The rules that a list of the form {"example.com": {"password-rules": "..."}, ...} gives for
// `domain`, or for the nearest parent domain it has an entry for (www.example.com finds
// example.com). Domains compare without regard to case.
std::variant<std::string, SiteRulesError> site_rules(std::string_view list_json,
                                                     std::string_view domain);

}  // namespace velmora::cli

#include "cli/site_rules.hpp"

#include <nlohmann/json.hpp>

namespace velmora::cli {
namespace {

std::string lower_case(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool is_label_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

}  // namespace

bool is_domain_name(std::string_view domain) {
  if (domain.ends_with('.')) domain.remove_suffix(1);
  if (domain.empty() || domain.size() > 253) return false;
  std::size_t label = 0;
  for (std::size_t i = 0; i <= domain.size(); ++i) {
    if (i == domain.size() || domain[i] == '.') {
      if (label == 0 || label > 63) return false;
      if (domain[i - 1] == '-' || domain[i - label] == '-') return false;
      label = 0;
    } else if (is_label_char(domain[i])) {
      ++label;
    } else {
      return false;
    }
  }
  return true;
}

std::variant<std::string, SiteRulesError> site_rules(std::string_view list_json,
                                                     std::string_view domain) {
  using Kind = SiteRulesError::Kind;
  const nlohmann::json list = nlohmann::json::parse(list_json, nullptr, false);
  if (list.is_discarded() || !list.is_object()) {
    return SiteRulesError{Kind::Malformed, "not a JSON object of domains"};
  }
  if (domain.ends_with('.')) domain.remove_suffix(1);
  std::string name = lower_case(domain);
  // A parent domain of two labels or more: a top-level domain alone is no website.
  for (;;) {
    for (const auto& [key, entry] : list.items()) {
      if (lower_case(key) != name) continue;
      const auto rules = entry.is_object() ? entry.find("password-rules") : entry.end();
      if (rules == entry.end() || !rules->is_string()) {
        return SiteRulesError{Kind::Malformed,
                              "the entry for " + key + " has no \"password-rules\" text"};
      }
      return rules->get<std::string>();
    }
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos || name.find('.', dot + 1) == std::string::npos) break;
    name.erase(0, dot + 1);
  }
  return SiteRulesError{Kind::NotFound, "no rules for " + std::string(domain)};
}

}  // namespace velmora::cli

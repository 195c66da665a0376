#include "engine/password_rules.hpp"

#include <charconv>

namespace velmora::engine {
namespace {

constexpr char32_t FIRST_PRINTABLE = 0x20;
constexpr char32_t LAST_PRINTABLE = 0x7E;

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

CharacterClass ascii_range(char32_t first, char32_t last) {
  CharacterClass out;
  for (char32_t c = first; c <= last; ++c) out.ascii.set(c);
  return out;
}

CharacterClass special() {
  CharacterClass out = ascii_range(0x20, 0x2F);
  out |= ascii_range(0x3A, 0x40);
  out |= ascii_range(0x5B, 0x60);
  out |= ascii_range(0x7B, 0x7E);
  return out;
}

std::optional<CharacterClass> named_class(std::string_view name) {
  if (name == "upper") return ascii_range('A', 'Z');
  if (name == "lower") return ascii_range('a', 'z');
  if (name == "digit") return ascii_range('0', '9');
  if (name == "special") return special();
  if (name == "ascii-printable") return ascii_range(FIRST_PRINTABLE, LAST_PRINTABLE);
  if (name == "unicode") {
    CharacterClass out;
    out.unicode = true;
    return out;
  }
  return std::nullopt;
}

enum class Property { Required, Allowed, MaxConsecutive, MinLength, MaxLength };

std::optional<Property> property_named(std::string_view name) {
  if (name == "required") return Property::Required;
  if (name == "allowed") return Property::Allowed;
  if (name == "max-consecutive") return Property::MaxConsecutive;
  if (name == "minlength") return Property::MinLength;
  if (name == "maxlength") return Property::MaxLength;
  return std::nullopt;
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::variant<PasswordRules, RulesSyntaxError> parse() {
    skip_space();
    while (!at_end()) {
      if (!property()) return *error_;
      skip_space();
      if (at_end()) break;
      if (text_[pos_] != ';') return fail("expected ';' between properties");
      ++pos_;
      skip_space();
    }
    return rules_;
  }

 private:
  bool at_end() const { return pos_ >= text_.size(); }

  void skip_space() {
    while (!at_end() && is_space(text_[pos_])) ++pos_;
  }

  bool fail_at(std::size_t at, std::string message) {
    error_ = RulesSyntaxError{at, std::move(message)};
    return false;
  }
  RulesSyntaxError fail(std::string message) {
    fail_at(pos_, std::move(message));
    return *error_;
  }

  // A name as the language compares them: lower case.
  std::string name() {
    std::string out;
    while (!at_end() && is_name_char(text_[pos_])) out += lower(text_[pos_++]);
    return out;
  }

  bool property() {
    const std::size_t start = pos_;
    const std::string n = name();
    if (n.empty()) return fail_at(pos_, "expected a property name");
    const auto property = property_named(n);
    if (!property) return fail_at(start, "unknown property '" + n + "'");
    skip_space();
    if (at_end() || text_[pos_] != ':') return fail_at(pos_, "expected ':' after '" + n + "'");
    ++pos_;
    skip_space();
    switch (*property) {
      case Property::Required:
      case Property::Allowed: {
        const std::size_t value_start = pos_;
        CharacterClass classes;
        if (!class_list(classes)) return false;
        rules_.any_classes = true;
        if (*property == Property::Allowed) {
          rules_.allowed |= classes;
        } else {
          std::string_view written = text_.substr(value_start, pos_ - value_start);
          while (!written.empty() && is_space(written.back())) written.remove_suffix(1);
          rules_.required.push_back({classes, std::string(written)});
        }
        return true;
      }
      case Property::MaxConsecutive:
        return number(rules_.max_consecutive, false);
      case Property::MinLength:
        return number(rules_.min_length, true);
      case Property::MaxLength:
        return number(rules_.max_length, false);
    }
    return false;
  }

  // Classes separated by commas, up to the end of the property.
  bool class_list(CharacterClass& out) {
    for (;;) {
      if (!one_class(out)) return false;
      skip_space();
      if (at_end() || text_[pos_] != ',') return true;
      ++pos_;
      skip_space();
    }
  }

  bool one_class(CharacterClass& out) {
    if (at_end()) return fail_at(pos_, "expected a character class");
    if (text_[pos_] == '[') return custom_class(out);
    const std::size_t start = pos_;
    const std::string n = name();
    if (n.empty()) return fail_at(start, "expected a character class");
    const auto named = named_class(n);
    if (!named) return fail_at(start, "unknown character class '" + n + "'");
    out |= *named;
    return true;
  }

  // `[...]`: the printable ASCII characters inside, '-' only first; the class ends at the first
  // ']', but "]]" there is a ']' of the class and then its end.
  bool custom_class(CharacterClass& out) {
    const std::size_t open = pos_;
    const std::size_t close = text_.find(']', open + 1);
    if (close == std::string_view::npos) return fail_at(open, "unclosed '[' (no ']' follows)");
    for (std::size_t i = open + 1; i < close; ++i) {
      const auto c = static_cast<unsigned char>(text_[i]);
      if (c < FIRST_PRINTABLE || c > LAST_PRINTABLE) continue;
      if (c == '-' && i != open + 1) continue;
      out.ascii.set(c);
    }
    pos_ = close + 1;
    if (!at_end() && text_[pos_] == ']') {
      out.ascii.set(']');
      ++pos_;
    }
    return true;
  }

  // A whole number; several of one property keep the tightest.
  bool number(std::optional<std::uint64_t>& out, bool keep_largest) {
    const std::size_t start = pos_;
    while (!at_end() && !is_space(text_[pos_]) && text_[pos_] != ';') ++pos_;
    const std::string_view token = text_.substr(start, pos_ - start);
    if (token.empty() || token.find_first_not_of("0123456789") != std::string_view::npos) {
      return fail_at(start, "expected a whole number");
    }
    std::uint64_t n = 0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), n);
    if (ec != std::errc{}) return fail_at(start, "number too large");
    if (!out || (keep_largest ? n > *out : n < *out)) out = n;
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  PasswordRules rules_;
  std::optional<RulesSyntaxError> error_;
};

}  // namespace

CharacterClass PasswordRules::alphabet() const {
  if (!any_classes) return ascii_range(FIRST_PRINTABLE, LAST_PRINTABLE);
  CharacterClass out = allowed;
  for (const Requirement& r : required) out |= r.characters;
  return out;
}

std::variant<PasswordRules, RulesSyntaxError> parse_password_rules(std::string_view text) {
  return Parser(text).parse();
}

}  // namespace velmora::engine

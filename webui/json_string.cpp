#include "webui/json_string.hpp"

#include "text/utf8.hpp"

namespace velmora::webui {
namespace {

void append_unit(text::SecretString& out, unsigned unit) {
  static constexpr char HEX[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += HEX[(unit >> shift) & 0xF];
}

}  // namespace

void append_json_string(text::SecretString& out, std::string_view utf8, Secret secret) {
  out += '"';
  for (std::size_t at = 0; at < utf8.size();) {
    const text::DecodedCharacter d = text::decode_utf8_at(utf8, at);
    at += d.size;
    const char32_t c = d.value;
    if (secret == Secret::Yes && c < 0x10000) {
      append_unit(out, static_cast<unsigned>(c));
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '\b':
        out += "\\b";
        continue;
      case '\f':
        out += "\\f";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\t':
        out += "\\t";
        continue;
      default:
        break;
    }
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else if (c < 0x10000) {
      append_unit(out, static_cast<unsigned>(c));
    } else {
      append_unit(out, 0xD800 + ((c - 0x10000) >> 10));
      append_unit(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  out += '"';
}

}  // namespace velmora::webui

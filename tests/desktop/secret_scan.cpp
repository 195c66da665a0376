// Counts the copies of some texts in other processes' private writable memory (the resident pages
// of heap, stacks and anonymous mappings), read through /proc/PID/mem; never the texts
// themselves, which come one per line on stdin so that they never appear in a command line.
//   secret-scan [--where] PID...
// A copy is the text in any form a program that shows it may leave: its UTF-8, UTF-16 and Latin-1
// bytes, and every character as a JavaScript escape (\u0041, \u004a or \u004A) or an HTML
// character reference (&#x4a; or &#x4A;, &#74;), each escape form in 8-bit or UTF-16 bytes. An
// escape decodes to the text as surely as the bytes do. A part is a piece of a text, at least 12
// bytes of its UTF-8 long, in any of those forms, where no whole copy is: what a buffer freed
// unwiped keeps once the allocator has written over its start. Twelve bytes of a password leave
// little of it to guess.
// Prints one line per process: "PID FORM N FORM N ..." with the forms utf8 utf16 latin1 u-lower
// u-upper hex-lower hex-upper decimal and then part-utf8 ... part-decimal (the parts found, runs
// of overlapping pieces counted once), then with --where one line per copy or part found
// ("PID INDEX FORM ADDRESS MAPPING").
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "text/secure_wipe.hpp"
#include "text/utf8.hpp"

namespace {

struct Mapping {
  unsigned long start = 0;
  unsigned long end = 0;
  std::string name;
};

// Private writable mappings that are not files: the heap, stacks, anonymous memory.
std::vector<Mapping> private_memory(const std::string& pid) {
  std::ifstream smaps("/proc/" + pid + "/smaps");
  std::vector<Mapping> out;
  std::string line;
  bool wanted = false;
  Mapping current;
  while (std::getline(smaps, line)) {
    unsigned long start = 0, end = 0;
    char perms[8] = {};
    if (std::sscanf(line.c_str(), "%lx-%lx %7s", &start, &end, perms) == 3 &&
        line.find(':') != std::string::npos && line.find(" kB") == std::string::npos) {
      std::istringstream fields(line);
      std::string range, p, offset, device, inode, name;
      fields >> range >> p >> offset >> device >> inode;
      std::getline(fields >> std::ws, name);
      const bool file = !name.empty() && name.front() != '[';
      wanted = p.size() == 4 && p[0] == 'r' && p[1] == 'w' && p[3] == 'p' && !file;
      current = {start, end, name.empty() ? "[anon]" : name};
      continue;
    }
    unsigned long rss = 0;
    if (wanted && std::sscanf(line.c_str(), "Rss: %lu kB", &rss) == 1 && rss > 0) {
      out.push_back(current);
    }
  }
  return out;
}

// The runs of resident pages in [start, end), from /proc/PID/pagemap. Only those are read: a read
// of a page that is not there would fault it in, and WebKit reserves gigabytes.
std::vector<std::pair<unsigned long, unsigned long>> resident_runs(int pagemap, const Mapping& m) {
  const auto page = static_cast<unsigned long>(sysconf(_SC_PAGESIZE));
  constexpr unsigned long BATCH = 4096;
  std::vector<std::pair<unsigned long, unsigned long>> runs;
  std::vector<std::uint64_t> entries(BATCH);
  for (unsigned long first = m.start / page; first < m.end / page; first += BATCH) {
    const unsigned long count = std::min(BATCH, m.end / page - first);
    const ssize_t got = pread(pagemap, entries.data(), count * sizeof(std::uint64_t),
                              static_cast<off_t>(first * sizeof(std::uint64_t)));
    if (got <= 0) break;
    for (unsigned long i = 0; i < static_cast<unsigned long>(got) / sizeof(std::uint64_t); ++i) {
      if ((entries[i] >> 63 & 1) == 0) continue;
      const unsigned long at = (first + i) * page;
      if (!runs.empty() && runs.back().second == at) {
        runs.back().second += page;
      } else {
        runs.emplace_back(at, at + page);
      }
    }
  }
  return runs;
}

std::vector<unsigned> utf16_units(std::string_view utf8) {
  std::vector<unsigned> units;
  for (char32_t c : velmora::text::decode_utf8(utf8)) {
    if (c >= 0x10000) {
      units.push_back(0xD800 + ((c - 0x10000) >> 10));
      units.push_back(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      units.push_back(static_cast<unsigned>(c));
    }
  }
  return units;
}

std::string as_utf16le(const std::vector<unsigned>& units) {
  std::string out;
  for (unsigned u : units) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  }
  return out;
}

std::string number(unsigned value, int base, bool upper, int width) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value, base).ptr;
  std::string out(static_cast<std::size_t>(std::max<long>(0, width - (end - digits))), '0');
  out.append(digits, end);
  if (upper) {
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

// Every character of the text written as an escape: a UTF-16 unit after "\\u" (four hex digits),
// or a code point between "&#x" or "&#" and ";".
std::string escaped(std::string_view utf8, std::string_view before, int base, bool upper, int width,
                    std::string_view after, bool units) {
  std::string out;
  std::vector<unsigned> values;
  if (units) {
    values = utf16_units(utf8);
  } else {
    for (char32_t c : velmora::text::decode_utf8(utf8)) values.push_back(c);
  }
  for (unsigned v : values) {
    out += before;
    out += number(v, base, upper, width);
    out += after;
  }
  return out;
}

std::string as_latin1(std::string_view utf8) {
  std::string out;
  for (char32_t c : velmora::text::decode_utf8(utf8)) {
    if (c > 0xFF) return {};
    out += static_cast<char>(c);
  }
  return out;
}

constexpr std::array<const char*, 8> FORMS = {"utf8",    "utf16",     "latin1",    "u-lower",
                                              "u-upper", "hex-lower", "hex-upper", "decimal"};
constexpr std::size_t FIRST_ESCAPE = 3;

// The byte strings to look for, each with its form; a form whose text comes out the same as an
// earlier form's (Latin-1 of ASCII, an escape with no letter among its hex digits) is looked for
// once, under the earlier.
std::vector<std::pair<std::size_t, std::string>> needles_of(std::string_view text) {
  std::string forms[FORMS.size()] = {
      std::string(text),
      as_utf16le(utf16_units(text)),
      as_latin1(text),
      escaped(text, "\\u", 16, false, 4, "", true),
      escaped(text, "\\u", 16, true, 4, "", true),
      escaped(text, "&#x", 16, false, 0, ";", false),
      escaped(text, "&#x", 16, true, 0, ";", false),
      escaped(text, "&#", 10, false, 0, ";", false),
  };
  std::vector<std::pair<std::size_t, std::string>> out;
  for (std::size_t f = 0; f < FORMS.size(); ++f) {
    if (forms[f].empty() || std::find(forms, forms + f, forms[f]) != forms + f) continue;
    out.emplace_back(f, forms[f]);
    // An escape held by a 16-bit string.
    if (f >= FIRST_ESCAPE) {
      out.emplace_back(f, as_utf16le(std::vector<unsigned>(forms[f].begin(), forms[f].end())));
    }
  }
  for (std::string& form : forms) {
    velmora::text::secure_wipe(form.data(), form.size());
  }
  return out;
}

constexpr std::size_t PIECE_BYTES = 12;

// Every piece of the text: from each character on, the fewest whole characters that make at
// least PIECE_BYTES bytes of UTF-8. None for a text shorter than that.
std::vector<std::string> pieces_of(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  starts.push_back(text.size());
  std::vector<std::string> out;
  std::size_t end = 0;
  for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
    while (end < starts.size() && starts[end] - starts[i] < PIECE_BYTES) ++end;
    if (end == starts.size()) break;
    out.emplace_back(text.substr(starts[i], starts[end] - starts[i]));
  }
  return out;
}

struct Needle {
  std::size_t text;  // the line it comes from
  std::size_t form;  // into FORMS
  std::string bytes;
};

// Many short needles at once: each position's first eight bytes go through a bit table before
// any needle is compared, so a scan costs about one probe per byte.
class PieceIndex {
 public:
  explicit PieceIndex(std::vector<Needle> needles) : needles_(std::move(needles)) {
    for (std::size_t i = 0; i < needles_.size(); ++i) {
      const std::uint64_t key = prefix(needles_[i].bytes.data());
      bits_[slot(key) / 64] |= std::uint64_t{1} << (slot(key) % 64);
      by_prefix_.emplace(key, i);
    }
  }

  // Calls found(needle, offset) for every needle that starts at an offset below `limit`.
  template <typename Found>
  void scan(const char* data, std::size_t size, std::size_t limit, Found&& found) const {
    if (size < 8) return;
    for (std::size_t at = 0; at < limit && at + 8 <= size; ++at) {
      const std::uint64_t key = prefix(data + at);
      if ((bits_[slot(key) / 64] >> (slot(key) % 64) & 1) == 0) continue;
      const auto [first, last] = by_prefix_.equal_range(key);
      for (auto it = first; it != last; ++it) {
        const Needle& n = needles_[it->second];
        if (at + n.bytes.size() <= size &&
            std::memcmp(data + at, n.bytes.data(), n.bytes.size()) == 0) {
          found(n, at);
        }
      }
    }
  }

  void wipe() {
    for (Needle& n : needles_) velmora::text::secure_wipe(n.bytes.data(), n.bytes.size());
  }

 private:
  static constexpr std::size_t TABLE_BITS = std::size_t{1} << 24;
  static std::uint64_t prefix(const char* p) {
    std::uint64_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static std::size_t slot(std::uint64_t key) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 40);
  }

  std::vector<Needle> needles_;
  std::vector<std::uint64_t> bits_ = std::vector<std::uint64_t>(TABLE_BITS / 64);
  std::unordered_multimap<std::uint64_t, std::size_t> by_prefix_;
};

struct Span {
  unsigned long start, end;
  std::size_t text, form;
  bool whole;
};

}  // namespace

int main(int argc, char** argv) {
  bool where = false;
  std::vector<std::string> pids;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--where") == 0) {
      where = true;
    } else {
      pids.emplace_back(argv[i]);
    }
  }
  std::vector<Needle> needles;
  std::vector<Needle> piece_needles;
  std::size_t texts = 0;
  std::size_t longest = 0;
  for (std::string line; std::getline(std::cin, line);) {
    if (line.empty()) continue;
    for (auto& [form, bytes] : needles_of(line)) {
      longest = std::max(longest, bytes.size());
      needles.push_back({texts, form, std::move(bytes)});
    }
    for (std::string& piece : pieces_of(line)) {
      for (auto& [form, bytes] : needles_of(piece)) {
        longest = std::max(longest, bytes.size());
        piece_needles.push_back({texts, form, std::move(bytes)});
      }
      velmora::text::secure_wipe(piece.data(), piece.size());
    }
    ++texts;
    velmora::text::secure_wipe(line.data(), line.size());
  }
  if (pids.empty() || needles.empty()) {
    std::cerr << "usage: secret-scan [--where] PID... <texts\n";
    return 2;
  }
  PieceIndex pieces(std::move(piece_needles));

  int status = 0;
  constexpr std::size_t CHUNK = std::size_t{1} << 20;
  std::vector<char> buffer(CHUNK + longest);
  for (const std::string& pid : pids) {
    const int mem = open(("/proc/" + pid + "/mem").c_str(), O_RDONLY);
    const int pagemap = open(("/proc/" + pid + "/pagemap").c_str(), O_RDONLY);
    if (mem < 0 || pagemap < 0) {
      std::perror(("secret-scan: /proc/" + pid + "/mem").c_str());
      status = 1;
      continue;
    }
    std::vector<Span> spans;
    std::vector<std::string> mapping_of;  // by span
    for (const Mapping& m : private_memory(pid)) {
      for (const auto& [start, stop] : resident_runs(pagemap, m)) {
        // Chunks overlap by the longest needle, so a copy across a chunk's end is found once.
        for (unsigned long at = start; at < stop; at += CHUNK) {
          const std::size_t want = std::min<unsigned long>(CHUNK + longest, stop - at);
          const ssize_t got = pread(mem, buffer.data(), want, static_cast<off_t>(at));
          if (got <= 0) continue;  // a page that cannot be read (a guard page) holds nothing
          const auto size = static_cast<std::size_t>(got);
          const auto add = [&](const Needle& needle, std::size_t offset, bool whole) {
            spans.push_back(
                {at + offset, at + offset + needle.bytes.size(), needle.text, needle.form, whole});
            mapping_of.push_back(m.name);
          };
          for (const Needle& needle : needles) {
            const char* from = buffer.data();
            const char* end = buffer.data() + size;
            while (const void* hit = memmem(from, static_cast<std::size_t>(end - from),
                                            needle.bytes.data(), needle.bytes.size())) {
              const auto* found = static_cast<const char*>(hit);
              const auto offset = static_cast<std::size_t>(found - buffer.data());
              if (offset >= CHUNK) break;  // the next chunk's: counted there
              add(needle, offset, true);
              from = found + 1;
            }
          }
          pieces.scan(
              buffer.data(), size, std::min(size, CHUNK),
              [&](const Needle& needle, std::size_t offset) { add(needle, offset, false); });
        }
      }
    }
    close(pagemap);
    close(mem);

    // Overlapping pieces of one text in one form are one part; a part that holds a whole copy
    // is counted as that copy alone.
    std::vector<std::size_t> order(spans.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      const Span &x = spans[a], &y = spans[b];
      return std::tie(x.text, x.form, x.start) < std::tie(y.text, y.form, y.start);
    });
    std::array<std::size_t, FORMS.size()> counts{};
    std::array<std::size_t, FORMS.size()> parts{};
    std::vector<std::string> hits;
    for (std::size_t i = 0; i < order.size();) {
      const Span& first = spans[order[i]];
      unsigned long end = first.end;
      bool whole = false;
      std::size_t j = i;
      for (; j < order.size(); ++j) {
        const Span& s = spans[order[j]];
        if (s.text != first.text || s.form != first.form || s.start >= end) break;
        end = std::max(end, s.end);
        if (s.whole) {
          whole = true;
          ++counts[s.form];
          if (where) {
            char line[160];
            std::snprintf(line, sizeof line, "%s %zu %s %lx %s", pid.c_str(), s.text, FORMS[s.form],
                          s.start, mapping_of[order[j]].c_str());
            hits.emplace_back(line);
          }
        }
      }
      if (!whole) {
        ++parts[first.form];
        if (where) {
          char line[160];
          std::snprintf(line, sizeof line, "%s %zu part-%s %lx %s (%lu bytes)", pid.c_str(),
                        first.text, FORMS[first.form], first.start, mapping_of[order[i]].c_str(),
                        end - first.start);
          hits.emplace_back(line);
        }
      }
      i = j;
    }
    std::cout << pid;
    for (std::size_t f = 0; f < FORMS.size(); ++f) std::cout << ' ' << FORMS[f] << ' ' << counts[f];
    for (std::size_t f = 0; f < FORMS.size(); ++f) {
      std::cout << " part-" << FORMS[f] << ' ' << parts[f];
    }
    std::cout << '\n';
    for (const std::string& hit : hits) std::cout << hit << '\n';
  }
  velmora::text::secure_wipe(buffer.data(), buffer.size());
  for (Needle& n : needles) velmora::text::secure_wipe(n.bytes.data(), n.bytes.size());
  pieces.wipe();
  return status;
}

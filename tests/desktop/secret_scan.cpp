// Counts the copies of some texts in other processes' private writable memory (the resident pages
// of heap, stacks and anonymous mappings), read through /proc/PID/mem; never the texts
// themselves, which come one per line on stdin so that they never appear in a command line.
//   secret-scan [--where] PID...
// Prints one line per process: "PID utf8 N utf16 M", then with --where one line per copy found
// ("PID INDEX ENCODING ADDRESS MAPPING").
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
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

std::string utf16le(std::string_view utf8) {
  std::string out;
  for (char32_t c : velmora::text::decode_utf8(utf8)) {
    auto unit = [&out](unsigned u) {
      out += static_cast<char>(u & 0xFF);
      out += static_cast<char>(u >> 8);
    };
    if (c >= 0x10000) {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      unit(static_cast<unsigned>(c));
    }
  }
  return out;
}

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
  // needles[i][0] is UTF-8, needles[i][1] UTF-16LE.
  std::vector<std::array<std::string, 2>> needles;
  std::size_t longest = 0;
  for (std::string line; std::getline(std::cin, line);) {
    if (line.empty()) continue;
    needles.push_back({line, utf16le(line)});
    longest = std::max(longest, needles.back()[1].size());
    velmora::text::secure_wipe(line.data(), line.size());
  }
  if (pids.empty() || needles.empty()) {
    std::cerr << "usage: secret-scan [--where] PID... <texts\n";
    return 2;
  }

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
    std::size_t counts[2] = {0, 0};
    std::vector<std::string> hits;
    for (const Mapping& m : private_memory(pid)) {
      for (const auto& [start, stop] : resident_runs(pagemap, m)) {
        // Chunks overlap by the longest needle, so a copy across a chunk's end is found once.
        for (unsigned long at = start; at < stop; at += CHUNK) {
          const std::size_t want = std::min<unsigned long>(CHUNK + longest, stop - at);
          const ssize_t got = pread(mem, buffer.data(), want, static_cast<off_t>(at));
          if (got <= 0) continue;  // a page that cannot be read (a guard page) holds nothing
          const auto size = static_cast<std::size_t>(got);
          for (std::size_t i = 0; i < needles.size(); ++i) {
            for (int e = 0; e < 2; ++e) {
              const std::string& needle = needles[i][e];
              const char* from = buffer.data();
              const char* end = buffer.data() + size;
              while (const void* hit = memmem(from, static_cast<std::size_t>(end - from),
                                              needle.data(), needle.size())) {
                const auto* found = static_cast<const char*>(hit);
                const auto offset = static_cast<std::size_t>(found - buffer.data());
                if (offset >= CHUNK) break;  // the next chunk's: counted there
                ++counts[e];
                if (where) {
                  char line[160];
                  std::snprintf(line, sizeof line, "%s %zu %s %lx %s", pid.c_str(), i,
                                e == 0 ? "utf8" : "utf16", at + offset, m.name.c_str());
                  hits.emplace_back(line);
                }
                from = found + 1;
              }
            }
          }
        }
      }
    }
    close(pagemap);
    close(mem);
    std::cout << pid << " utf8 " << counts[0] << " utf16 " << counts[1] << '\n';
    for (const std::string& hit : hits) std::cout << hit << '\n';
  }
  velmora::text::secure_wipe(buffer.data(), buffer.size());
  for (auto& n : needles) {
    for (auto& s : n) velmora::text::secure_wipe(s.data(), s.size());
  }
  return status;
}

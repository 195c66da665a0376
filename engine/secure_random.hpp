// The generator every password is drawn from: ChaCha12 keyed from the OS, one per thread.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>

#include "engine/chacha.hpp"
#include "engine/fork_generation.hpp"

namespace velmora::engine {

// A ChaCha12 keystream generator. The thread's own instance is keyed from the operating system
// and re-keyed from it after every 64 KiB of output and in a forked child before its first
// draw. finish() replaces the key with keystream nobody saw and wipes the buffered keystream
// (fast key erasure), so what is left in memory cannot recompute anything drawn before it: the
// window calls it after each password, a bulk writer after each batch it hands out. The state
// lives in text::secret_memory() (locked pages once the program installs them) and is wiped
// when freed; key and keystream are wiped when replaced.
class SecureRandom {
 public:
  // Fills the span with fresh key material; false when none could be had.
  using EntropySource = std::function<bool(std::span<std::uint8_t>)>;

  static constexpr std::uint64_t REKEY_INTERVAL_BYTES = std::uint64_t{64} * 1024;

  // The calling thread's generator, created on first use and keyed from the OS before its
  // first draw.
  static SecureRandom& for_this_thread();

  // Keyed from `source` before the first draw.
  explicit SecureRandom(EntropySource source);
  // For tests and benchmarks only: a fixed first key, later keys from `rekey_source`.
  SecureRandom(const ChaChaKey& key, EntropySource rekey_source);
  ~SecureRandom();

  SecureRandom(const SecureRandom&) = delete;
  SecureRandom& operator=(const SecureRandom&) = delete;

  // Before a password: makes sure the key came from the source (first use, a fork, an earlier
  // refusal). False when the source refused: nothing drawn now may be used.
  bool ready();
  // After a password or a batch of them: replaces the key with fresh keystream and wipes the old
  // key and all buffered keystream. False when a re-key was refused since ready(): what was
  // drawn since must be discarded.
  bool finish();

  // A uniformly distributed index in [0, n); n must be at least 1. Up to 256 it takes
  // keystream bytes, above that 32 or 64 bits a draw.
  std::uint64_t uniform_index(std::uint64_t n);

  // out.size() symbols of `alphabet` (1 to 256 of them, each a value that fits a char), each
  // alphabet[uniform_index(n)]: the same draws from the same keystream, without a branch on
  // the rejections.
  template <typename Symbol>
  void draw_from(std::span<const Symbol> alphabet, std::span<char> out);

  std::uint8_t next_u8();
  std::uint32_t next_u32();
  std::uint64_t next_u64();

  // What a keystream byte gives for n from 1 to 256: Lemire's multiply-and-shift on 8 bits.
  // Of the 256 byte values, the `threshold` = 256 mod n whose low product byte falls below it are
  // rejected, and every index is left exactly floor(256 / n) of the rest.
  struct ByteDraw {
    std::uint32_t index;
    std::uint32_t accepted;  // 1 or 0
  };
  static constexpr ByteDraw index_from_byte(std::uint8_t byte, std::uint32_t n,
                                            std::uint32_t threshold) {
    const std::uint32_t m = std::uint32_t{byte} * n;
    return {m >> 8, (m & 0xFF) >= threshold ? 1u : 0u};
  }
  // 256 mod n, by table: a division would cost more than the draw.
  static std::uint32_t byte_threshold(std::uint32_t n) { return BYTE_THRESHOLDS[n]; }

  static constexpr unsigned BYTES = CHACHA_LANES * 64;

  // Everything the generator keeps between draws.
  struct State {
    ChaChaKey key{};
    ChaChaBlocks blocks{};          // keystream, wiped by finish() and every re-key
    std::uint64_t counter = 0;      // blocks produced under `key`
    std::uint64_t blocks_left = 0;  // until the next key from the source
    std::uint64_t fork_generation = 0;
    unsigned next_byte = BYTES;  // index of the next unused byte of `blocks`
    bool keyed = false;          // the key descends from the source's latest answer
    bool refused = false;        // the source refused since ready()
  };
  // For tests of what memory holds after a password.
  const State& state_for_tests() const { return *state_; }

 private:
  bool rekey();
  void erase_key();
  void refill();
  std::uint64_t uniform_index_32(std::uint32_t n);
  std::uint64_t uniform_index_64(std::uint64_t n);
  // The buffer's bytes in memory order: the keystream's on a little-endian machine.
  const std::uint8_t* bytes() const {
    return reinterpret_cast<const std::uint8_t*>(state_->blocks.data());
  }

  static constexpr std::array<std::uint8_t, 257> BYTE_THRESHOLDS = [] {
    std::array<std::uint8_t, 257> t{};
    for (unsigned n = 1; n <= 256; ++n) t[n] = static_cast<std::uint8_t>(256 % n);
    return t;
  }();

  EntropySource source_;
  State* state_;
};

// Inline: a password's draws are the engine's hot loop.
inline std::uint8_t SecureRandom::next_u8() {
  State& s = *state_;
  // A child must not use up the bytes its parent left in the buffer either.
  if (s.next_byte == BYTES || s.fork_generation != fork_generation()) refill();
  return bytes()[s.next_byte++];
}

inline std::uint32_t SecureRandom::next_u32() {
  State& s = *state_;
  if (s.next_byte > BYTES - 4 || s.fork_generation != fork_generation()) refill();
  std::uint32_t word = 0;
  std::memcpy(&word, bytes() + s.next_byte, sizeof word);
  s.next_byte += 4;
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
  return word;
}

// Lemire's multiply-and-reject: unbiased, and almost never draws twice.
inline std::uint64_t SecureRandom::uniform_index_32(std::uint32_t n) {
  std::uint64_t m = std::uint64_t{next_u32()} * n;
  auto low = static_cast<std::uint32_t>(m);
  if (low < n) {
    const std::uint32_t threshold = static_cast<std::uint32_t>(-n) % n;
    while (low < threshold) {
      m = std::uint64_t{next_u32()} * n;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return m >> 32;
}

[[gnu::always_inline]] inline std::uint64_t SecureRandom::uniform_index(std::uint64_t n) {
  if (n > 0xFFFFFFFFu) return uniform_index_64(n);
  if (n > 256) return uniform_index_32(static_cast<std::uint32_t>(n));
  const auto n8 = static_cast<std::uint32_t>(n);
  const std::uint32_t threshold = byte_threshold(n8);
  for (;;) {
    const ByteDraw d = index_from_byte(next_u8(), n8, threshold);
    if (d.accepted) return d.index;
  }
}

// Each byte is written out and the position moves on only when it was accepted, so the loop
// has no branch a random byte decides.
template <typename Symbol>
inline void SecureRandom::draw_from(std::span<const Symbol> alphabet, std::span<char> out) {
  State& s = *state_;
  if (s.fork_generation != fork_generation()) refill();
  const Symbol* const symbols = alphabet.data();
  const auto n = static_cast<std::uint32_t>(alphabet.size());
  const std::uint32_t threshold = byte_threshold(n);
  // Held apart from the state: the characters written could otherwise alias it.
  const std::uint8_t* const keystream = bytes();
  char* const to = out.data();
  const std::size_t count = out.size();
  unsigned at = s.next_byte;
  for (std::size_t i = 0; i < count;) {
    if (at == BYTES) {
      refill();
      at = 0;
    }
    const ByteDraw d = index_from_byte(keystream[at++], n, threshold);
    to[i] = static_cast<char>(symbols[d.index]);
    i += d.accepted;
  }
  s.next_byte = at;
}

}  // namespace velmora::engine

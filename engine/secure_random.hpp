// The generator every password is drawn from: ChaCha12 keyed from the OS, one per thread.
#pragma once

#include <cstdint>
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

  // A uniformly distributed index in [0, n); n must be at least 1.
  std::uint64_t uniform_index(std::uint64_t n);

  std::uint32_t next_u32();
  std::uint64_t next_u64();

  static constexpr unsigned WORDS = CHACHA_LANES * 16;

  // Everything the generator keeps between draws.
  struct State {
    ChaChaKey key{};
    ChaChaBlocks blocks{};          // keystream, wiped by finish() and every re-key
    std::uint64_t counter = 0;      // blocks produced under `key`
    std::uint64_t blocks_left = 0;  // until the next key from the source
    std::uint64_t fork_generation = 0;
    unsigned next_word = WORDS;  // index of the next unused word of `blocks`
    bool keyed = false;          // the key descends from the source's latest answer
    bool refused = false;        // the source refused since ready()
  };
  // For tests of what memory holds after a password.
  const State& state_for_tests() const { return *state_; }

 private:
  bool rekey();
  void erase_key();
  void refill();
  std::uint64_t uniform_index_64(std::uint64_t n);

  EntropySource source_;
  State* state_;
};

// Inline: a password's draws are the engine's hot loop.
inline std::uint32_t SecureRandom::next_u32() {
  State& s = *state_;
  // A child must not use up the words its parent left in the buffer either.
  if (s.next_word == WORDS || s.fork_generation != fork_generation()) refill();
  const unsigned w = s.next_word++;
  return s.blocks[w / 16][w % 16];
}

// Lemire's multiply-and-reject: unbiased, and almost never draws twice.
[[gnu::always_inline]] inline std::uint64_t SecureRandom::uniform_index(std::uint64_t n) {
  if (n > 0xFFFFFFFFu) return uniform_index_64(n);
  const auto n32 = static_cast<std::uint32_t>(n);
  std::uint64_t m = std::uint64_t{next_u32()} * n32;
  auto low = static_cast<std::uint32_t>(m);
  if (low < n32) {
    const std::uint32_t threshold = static_cast<std::uint32_t>(-n32) % n32;
    while (low < threshold) {
      m = std::uint64_t{next_u32()} * n32;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return m >> 32;
}

}  // namespace velmora::engine

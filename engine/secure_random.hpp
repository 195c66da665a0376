// The generator every password is drawn from: ChaCha12 keyed from the OS, one per thread.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "engine/chacha.hpp"

namespace velmora::engine {

// A ChaCha12 keystream generator. The thread's own instance is keyed from the operating system
// and re-keyed from it after every 64 KiB of output and in a forked child before its first
// draw. After each password the key is replaced with keystream (fast key erasure), so what is
// left in memory cannot recompute a password drawn before. The state lives in
// text::secret_memory() (locked pages once the program installs them) and is wiped when freed;
// key and keystream are wiped when replaced.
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
  // After a password: replaces the key with fresh keystream and wipes the old key and the unused
  // keystream. False when a re-key was refused since ready(): what was drawn must be discarded.
  bool finish();

  // A uniformly distributed index in [0, n); n must be at least 1.
  std::uint64_t uniform_index(std::uint64_t n);

  std::uint32_t next_u32();
  std::uint64_t next_u64();

  // Everything the generator keeps between draws.
  struct State {
    ChaChaKey key{};
    ChaChaBlock block{};            // keystream; words are zeroed as they are used
    std::uint64_t counter = 0;      // blocks produced under `key`
    std::uint64_t blocks_left = 0;  // until the next key from the source
    std::uint64_t fork_generation = 0;
    unsigned next_word = 16;  // index of the next unused word of `block`
    bool keyed = false;       // the key descends from the source's latest answer
    bool refused = false;     // the source refused since ready()
  };
  // For tests of what memory holds after a password.
  const State& state_for_tests() const { return *state_; }

 private:
  bool rekey();
  void erase_key();
  void refill();

  EntropySource source_;
  State* state_;
};

}  // namespace velmora::engine

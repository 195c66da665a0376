#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "engine/chacha.hpp"

namespace velmora::engine {

// A ChaCha12 keystream generator. The thread's own instance is keyed from the operating system
// and re-keyed from it after every 64 KiB of output; key and keystream are wiped when replaced.
class SecureRandom {
 public:
  // Fills the span with fresh key material; false when none could be had.
  using EntropySource = std::function<bool(std::span<std::uint8_t>)>;

  static constexpr std::uint64_t REKEY_INTERVAL_BYTES = 64 * 1024;

  // The calling thread's generator, created and OS-keyed on first use.
  static SecureRandom& for_this_thread();

  // For tests and benchmarks only: a fixed first key, later keys from `rekey_source`.
  SecureRandom(const ChaChaKey& key, EntropySource rekey_source);
  ~SecureRandom();

  SecureRandom(const SecureRandom&) = delete;
  SecureRandom& operator=(const SecureRandom&) = delete;

  // A uniformly distributed index in [0, n); n must be at least 1.
  std::uint64_t uniform_index(std::uint64_t n);

  std::uint32_t next_u32();
  std::uint64_t next_u64();

 private:
  explicit SecureRandom(EntropySource source);
  void rekey();
  void refill();

  EntropySource source_;
  ChaChaKey key_{};
  ChaChaBlock block_{};
  std::uint64_t counter_ = 0;  // blocks produced under the current key
  unsigned next_word_ = 16;    // index of the next unused word of block_
};

}  // namespace velmora::engine

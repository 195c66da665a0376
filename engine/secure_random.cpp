#include "engine/secure_random.hpp"

#include <cstdlib>

#include "engine/os_entropy.hpp"
#include "text/secure_wipe.hpp"

namespace velmora::engine {
namespace {

constexpr int ROUNDS = 12;
constexpr std::uint64_t BLOCKS_PER_KEY = SecureRandom::REKEY_INTERVAL_BYTES / 64;

__extension__ using uint128 = unsigned __int128;

}  // namespace

SecureRandom& SecureRandom::for_this_thread() {
  thread_local SecureRandom random{EntropySource{&os_random_bytes}};
  return random;
}

SecureRandom::SecureRandom(EntropySource source) : source_(std::move(source)) {
  rekey();
}

SecureRandom::SecureRandom(const ChaChaKey& key, EntropySource rekey_source)
    : source_(std::move(rekey_source)), key_(key) {}

SecureRandom::~SecureRandom() {
  text::secure_wipe(key_.data(), key_.size());
  text::secure_wipe(block_.data(), sizeof block_);
}

void SecureRandom::rekey() {
  // Without fresh key material no password may be produced; there is no safe fallback.
  if (!source_ || !source_(key_)) std::abort();
  counter_ = 0;
  text::secure_wipe(block_.data(), sizeof block_);
  next_word_ = 16;
}

void SecureRandom::refill() {
  if (counter_ == BLOCKS_PER_KEY) rekey();
  chacha_block(key_, 0, counter_++, ROUNDS, block_);
  next_word_ = 0;
}

std::uint32_t SecureRandom::next_u32() {
  if (next_word_ == 16) refill();
  const std::uint32_t v = block_[next_word_];
  block_[next_word_++] = 0;
  return v;
}

std::uint64_t SecureRandom::next_u64() {
  const std::uint64_t lo = next_u32();
  return lo | (std::uint64_t{next_u32()} << 32);
}

// Lemire's multiply-and-reject: unbiased, and almost never draws twice.
std::uint64_t SecureRandom::uniform_index(std::uint64_t n) {
  if (n <= 0xFFFFFFFFu) {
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
  uint128 m = uint128{next_u64()} * n;
  auto low = static_cast<std::uint64_t>(m);
  if (low < n) {
    const std::uint64_t threshold = (0 - n) % n;
    while (low < threshold) {
      m = uint128{next_u64()} * n;
      low = static_cast<std::uint64_t>(m);
    }
  }
  return static_cast<std::uint64_t>(m >> 64);
}

}  // namespace velmora::engine

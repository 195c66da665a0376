#include "engine/secure_random.hpp"

#include <memory_resource>
#include <new>

#include "engine/fork_generation.hpp"
#include "engine/os_entropy.hpp"
#include "text/secret_string.hpp"
#include "text/secure_wipe.hpp"

namespace velmora::engine {
namespace {

constexpr int ROUNDS = 12;
constexpr std::uint64_t BLOCKS_PER_KEY = SecureRandom::REKEY_INTERVAL_BYTES / 64;

__extension__ using uint128 = unsigned __int128;

// In the same memory as every password, so that the key is as hard to reach as they are.
SecureRandom::State* new_state() {
  void* block =
      text::secret_memory()->allocate(sizeof(SecureRandom::State), alignof(SecureRandom::State));
  return new (block) SecureRandom::State{};
}

}  // namespace

SecureRandom& SecureRandom::for_this_thread() {
  thread_local SecureRandom random{EntropySource{&os_random_bytes}};
  return random;
}

SecureRandom::SecureRandom(EntropySource source) : source_(std::move(source)), state_(new_state()) {
  state_->fork_generation = fork_generation();
}

SecureRandom::SecureRandom(const ChaChaKey& key, EntropySource rekey_source)
    : SecureRandom(std::move(rekey_source)) {
  state_->key = key;
  state_->blocks_left = BLOCKS_PER_KEY;
  state_->keyed = true;
}

SecureRandom::~SecureRandom() {
  text::secure_wipe(state_, sizeof *state_);
  text::secret_memory()->deallocate(state_, sizeof *state_, alignof(State));
}

bool SecureRandom::ready() {
  State& s = *state_;
  s.refused = false;
  if (!s.keyed || s.fork_generation != fork_generation()) rekey();
  return s.keyed;
}

bool SecureRandom::finish() {
  State& s = *state_;
  const bool good = s.keyed && !s.refused;
  // Due for a key from the source: that replaces the old one as well as erasure would.
  if (s.blocks_left < CHACHA_LANES && rekey()) return good;
  erase_key();
  return good;
}

// Without fresh key material no password may be produced. The old key stays in use (through
// erasure) so that draws still end, and the caller is told.
bool SecureRandom::rekey() {
  State& s = *state_;
  s.fork_generation = fork_generation();
  s.blocks_left = BLOCKS_PER_KEY;
  ChaChaKey fresh{};
  if (!source_ || !source_(fresh)) {
    text::secure_wipe(fresh.data(), fresh.size());
    s.keyed = false;
    s.refused = true;
    return false;
  }
  s.key = fresh;
  text::secure_wipe(fresh.data(), fresh.size());
  s.counter = 0;
  text::secure_wipe(s.blocks.data(), sizeof s.blocks);
  s.next_byte = BYTES;
  s.keyed = true;
  return true;
}

// Fast key erasure: the next key is the first half of a block nobody sees, so neither it nor
// what is left of the buffer leads back to the keystream drawn under the old key. A block of
// the buffer that no byte was drawn from is such a block, and costs nothing to make.
void SecureRandom::erase_key() {
  State& s = *state_;
  ChaChaBlock next{};
  const unsigned untouched = (s.next_byte + 63) / 64;
  if (s.next_byte < BYTES && untouched < CHACHA_LANES) {
    next = s.blocks[untouched];
  } else {
    chacha_block(s.key, 0, s.counter, ROUNDS, next);
    if (s.blocks_left > 0) --s.blocks_left;
  }
  for (std::size_t i = 0; i < s.key.size() / 4; ++i) {
    for (std::size_t b = 0; b < 4; ++b) {
      s.key[4 * i + b] = static_cast<std::uint8_t>(next[i] >> (8 * b));
    }
  }
  text::secure_wipe(next.data(), sizeof next);
  text::secure_wipe(s.blocks.data(), sizeof s.blocks);
  s.counter = 0;
  s.next_byte = BYTES;
}

// A key is given no more than its 64 KiB: the last blocks of a budget that erasures have eaten
// into go to waste.
void SecureRandom::refill() {
  State& s = *state_;
  if (s.blocks_left < CHACHA_LANES || s.fork_generation != fork_generation()) rekey();
  chacha_blocks(s.key, 0, s.counter, ROUNDS, s.blocks);
  s.counter += CHACHA_LANES;
  s.blocks_left -= CHACHA_LANES;
  s.next_byte = 0;
}

std::uint64_t SecureRandom::next_u64() {
  const std::uint64_t lo = next_u32();
  return lo | (std::uint64_t{next_u32()} << 32);
}

// The same for n of 2^32 and more.
std::uint64_t SecureRandom::uniform_index_64(std::uint64_t n) {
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

#include "engine/chacha.hpp"

#include "text/secure_wipe.hpp"

namespace velmora::engine {
namespace {

constexpr std::uint32_t rotl(std::uint32_t v, int n) {
  return (v << n) | (v >> (32 - n));
}

constexpr void quarter_round(ChaChaBlock& x, int a, int b, int c, int d) {
  x[a] += x[b];
  x[d] = rotl(x[d] ^ x[a], 16);
  x[c] += x[d];
  x[b] = rotl(x[b] ^ x[c], 12);
  x[a] += x[b];
  x[d] = rotl(x[d] ^ x[a], 8);
  x[c] += x[d];
  x[b] = rotl(x[b] ^ x[c], 7);
}

std::uint32_t load_le32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

// One word of every lane's block. GCC and Clang lower the arithmetic to the target's vector
// instructions: SSE2 on every x86-64, NEON on ARM, and AVX2 in the clone below.
// The helpers below are inlined and local to this file: no call passes a vector across an ABI.
#pragma GCC diagnostic ignored "-Wpsabi"
using Lanes = std::uint32_t __attribute__((vector_size(CHACHA_LANES * sizeof(std::uint32_t))));
using LaneState = std::array<Lanes, 16>;

template <int N>
[[gnu::always_inline]] inline Lanes rotl(Lanes v) {
  return (v << N) | (v >> (32 - N));
}

// Inlined, so that the whole state can stay in registers.
[[gnu::always_inline]] inline void quarter_round(LaneState& x, int a, int b, int c, int d) {
  x[a] += x[b];
  x[d] = rotl<16>(x[d] ^ x[a]);
  x[c] += x[d];
  x[b] = rotl<12>(x[b] ^ x[c]);
  x[a] += x[b];
  x[d] = rotl<8>(x[d] ^ x[a]);
  x[c] += x[d];
  x[b] = rotl<7>(x[b] ^ x[c]);
}

[[gnu::always_inline]] inline Lanes splat(std::uint32_t v) {
  return Lanes{} + v;
}

// A column round and a diagonal round, of one block or of every lane's.
template <typename State>
[[gnu::always_inline]] inline void double_round(State& x) {
  quarter_round(x, 0, 4, 8, 12);
  quarter_round(x, 1, 5, 9, 13);
  quarter_round(x, 2, 6, 10, 14);
  quarter_round(x, 3, 7, 11, 15);
  quarter_round(x, 0, 5, 10, 15);
  quarter_round(x, 1, 6, 11, 12);
  quarter_round(x, 2, 7, 8, 13);
  quarter_round(x, 3, 4, 9, 14);
}

}  // namespace

void chacha_block(std::span<const std::uint8_t, 32> key, std::uint64_t iv, std::uint64_t counter,
                  int rounds, ChaChaBlock& out) {
  ChaChaBlock input{0x61707865, 0x3320646e, 0x79622d32, 0x6b206574};
  for (std::size_t i = 0; i < 8; ++i) input[4 + i] = load_le32(key.data() + 4 * i);
  input[12] = static_cast<std::uint32_t>(counter);
  input[13] = static_cast<std::uint32_t>(counter >> 32);
  input[14] = static_cast<std::uint32_t>(iv);
  input[15] = static_cast<std::uint32_t>(iv >> 32);
  ChaChaBlock x = input;
  for (int r = 0; r < rounds; r += 2) double_round(x);
  for (int i = 0; i < 16; ++i) out[i] = x[i] + input[i];
  text::secure_wipe(x.data(), sizeof x);
  text::secure_wipe(input.data(), sizeof input);
}

// Where the loader picks a function's version by the processor (ELF's ifunc; not Windows).
#if defined(__x86_64__) && defined(__ELF__) && !defined(__clang__)
#define VELMORA_BY_PROCESSOR [[gnu::target_clones("avx2", "default")]]
#else
#define VELMORA_BY_PROCESSOR
#endif

VELMORA_BY_PROCESSOR
void chacha_blocks(std::span<const std::uint8_t, 32> key, std::uint64_t iv, std::uint64_t counter,
                   int rounds, ChaChaBlocks& out) {
  LaneState input{splat(0x61707865), splat(0x3320646e), splat(0x79622d32), splat(0x6b206574)};
  for (std::size_t i = 0; i < 8; ++i) input[4 + i] = splat(load_le32(key.data() + 4 * i));
  for (std::size_t lane = 0; lane < CHACHA_LANES; ++lane) {
    const std::uint64_t c = counter + lane;  // carries into the high word as a block's would
    input[12][lane] = static_cast<std::uint32_t>(c);
    input[13][lane] = static_cast<std::uint32_t>(c >> 32);
  }
  input[14] = splat(static_cast<std::uint32_t>(iv));
  input[15] = splat(static_cast<std::uint32_t>(iv >> 32));
  LaneState x = input;
  for (int r = 0; r < rounds; r += 2) double_round(x);
  for (std::size_t i = 0; i < 16; ++i) {
    const Lanes word = x[i] + input[i];
    for (std::size_t lane = 0; lane < CHACHA_LANES; ++lane) out[lane][i] = word[lane];
  }
  text::secure_wipe(x.data(), sizeof x);
  text::secure_wipe(input.data(), sizeof input);
}

std::array<std::uint8_t, 64> keystream_bytes(const ChaChaBlock& block) {
  std::array<std::uint8_t, 64> out{};
  for (int i = 0; i < 16; ++i) {
    for (int b = 0; b < 4; ++b) out[4 * i + b] = static_cast<std::uint8_t>(block[i] >> (8 * b));
  }
  return out;
}

}  // namespace velmora::engine

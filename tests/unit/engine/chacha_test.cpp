#include "engine/chacha.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "row_name.hpp"

namespace velmora::engine {
namespace {

std::string hex(const std::array<std::uint8_t, 64>& bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (auto b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

ChaChaKey key_from_hex(std::string_view text) {
  ChaChaKey key{};
  for (std::size_t i = 0; i < key.size(); ++i) {
    key[i] = static_cast<std::uint8_t>(std::stoul(std::string(text.substr(2 * i, 2)), nullptr, 16));
  }
  return key;
}

struct Vector {
  const char* name;
  const char* key;
  std::uint64_t iv;  // little-endian reading of the 8 IV bytes
  std::uint64_t counter;
  int rounds;
  const char* keystream;
};

// Published test vectors: ChaCha12 and ChaCha20 in the original 64-bit-counter layout, and the
// RFC 8439 section 2.3.2 block (its 32-bit counter and first nonce word map onto our counter).
constexpr Vector VECTORS[] = {
    {"chacha12 zero key block 0",
     "0000000000000000000000000000000000000000000000000000000000000000", 0, 0, 12,
     "9bf49a6a0755f953811fce125f2683d50429c3bb49e074147e0089a52eae155f"
     "0564f879d27ae3c02ce82834acfa8c793a629f2ca0de6919610be82f411326be"},
    {"chacha12 zero key block 1",
     "0000000000000000000000000000000000000000000000000000000000000000", 0, 1, 12,
     "0bd58841203e74fe86fc71338ce0173dc628ebb719bdcbcc151585214cc089b4"
     "42258dcda14cf111c602b8971b8cc843e91e46ca905151c02744a6b017e69316"},
    {"chacha12 random key block 0",
     "c46ec1b18ce8a878725a37e780dfb7351f68ed2e194c79fbc6aebee1a667975d", 0x218268cfd531da1a, 0, 12,
     "1482072784bc6d06b4e73bdc118bc0103c7976786ca918e06986aa251f7e9cc1"
     "b2749a0a16ee83b4242d2e99b08d7c20092b80bc466c87283b61b1b39d0ffbab"},
    {"chacha12 random key block 1",
     "c46ec1b18ce8a878725a37e780dfb7351f68ed2e194c79fbc6aebee1a667975d", 0x218268cfd531da1a, 1, 12,
     "d94b116bc1ebdb329b9e4f620db695544a8e3d9b68473d0c975a46ad966ed631"
     "e42aff530ad5eac7d8047adfa1e5113c91f3e3b883f1d189ac1c8fe07ba5a42b"},
    {"chacha20 zero key block 0",
     "0000000000000000000000000000000000000000000000000000000000000000", 0, 0, 20,
     "76b8e0ada0f13d90405d6ae55386bd28bdd219b8a08ded1aa836efcc8b770dc7"
     "da41597c5157488d7724e03fb8d84a376a43b8f41518a11cc387b669b2ee6586"},
    {"rfc 8439 2.3.2", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     0x000000004a000000, 0x0900000000000001, 20,
     "10f1e7e4d13b5915500fdd1fa32071c4c7d1f4c733c068030422aa9ac3d46c4e"
     "d2826446079faa0914c2d705d98b02a2b5129cd1de164eb9cbd083e8a2503c4e"},
};

void PrintTo(const Vector& v, std::ostream* os) {
  *os << velmora::testing::test_name_of(v.name);
}

class ChaChaMatches : public ::testing::TestWithParam<Vector> {};

TEST_P(ChaChaMatches, PublishedVector) {
  const Vector& v = GetParam();
  ChaChaBlock block{};
  chacha_block(key_from_hex(v.key), v.iv, v.counter, v.rounds, block);
  EXPECT_EQ(hex(keystream_bytes(block)), v.keystream);
  // The same block in each lane of the blocks computed side by side.
  for (std::size_t lane = 0; lane < CHACHA_LANES && lane <= v.counter; ++lane) {
    ChaChaBlocks blocks{};
    chacha_blocks(key_from_hex(v.key), v.iv, v.counter - lane, v.rounds, blocks);
    EXPECT_EQ(hex(keystream_bytes(blocks[lane])), v.keystream) << "lane " << lane;
  }
}

INSTANTIATE_TEST_SUITE_P(ChaCha, ChaChaMatches, ::testing::ValuesIn(VECTORS),
                         velmora::testing::RowName());

// Each lane is its own counter's block, across a carry into the counter's high word and across
// the wrap of the whole counter too.
TEST(ChaCha, BlocksSideBySideAreTheBlocksOneByOne) {
  ChaChaKey key{};
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(7 * i + 1);
  for (const std::uint64_t counter : {std::uint64_t{0}, std::uint64_t{0xFFFFFFFE},
                                      std::uint64_t{0x1FFFFFFFD}, ~std::uint64_t{1}}) {
    for (const int rounds : {8, 12, 20}) {
      ChaChaBlocks blocks{};
      chacha_blocks(key, 0x0123456789abcdef, counter, rounds, blocks);
      for (std::size_t lane = 0; lane < CHACHA_LANES; ++lane) {
        ChaChaBlock one{};
        chacha_block(key, 0x0123456789abcdef, counter + lane, rounds, one);
        EXPECT_EQ(blocks[lane], one)
            << "counter " << counter << " + " << lane << ", " << rounds << " rounds";
      }
    }
  }
}

}  // namespace
}  // namespace velmora::engine

#include "engine/secure_random.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "keyed_random.hpp"

namespace velmora::engine {
namespace {

ChaChaKey key_of(std::uint8_t seed) {
  ChaChaKey key{};
  key.fill(seed);
  return key;
}

// Hands out keys 1, 2, 3, ... and counts how often it was asked.
struct CountingSource {
  int calls = 0;
  SecureRandom::EntropySource source() {
    return [this](std::span<std::uint8_t> out) {
      ++calls;
      for (auto& b : out) b = static_cast<std::uint8_t>(calls);
      return true;
    };
  }
};

TEST(SecureRandom, KeystreamFollowsTheKeyAndRekeysExactlyAfter64KiB) {
  CountingSource entropy;
  SecureRandom random(key_of(7), entropy.source());
  SecureRandom twin(key_of(7), entropy.source());

  constexpr std::size_t words_per_key = SecureRandom::REKEY_INTERVAL_BYTES / 4;
  for (std::size_t i = 0; i < words_per_key; ++i) {
    ASSERT_EQ(random.next_u32(), twin.next_u32()) << "word " << i;
  }
  EXPECT_EQ(entropy.calls, 0) << "no re-key within the first 64 KiB";

  // The next word comes from a fresh key: the first block of key 1.
  const std::uint32_t after = random.next_u32();
  EXPECT_EQ(entropy.calls, 1);
  ChaChaBlock expected{};
  chacha_block(key_of(1), 0, 0, 12, expected);
  EXPECT_EQ(after, expected[0]);
}

TEST(SecureRandom, SmallRangeIsUniform) {
  auto random = testing::keyed_random(42);
  constexpr std::uint64_t n = 66;
  constexpr int draws_per_bucket = 2000;
  std::vector<int> counts(n);
  for (std::uint64_t i = 0; i < n * draws_per_bucket; ++i) {
    const auto index = random.uniform_index(n);
    ASSERT_LT(index, n);
    ++counts[index];
  }
  double chi2 = 0;
  for (int c : counts)
    chi2 += (c - draws_per_bucket) * double(c - draws_per_bucket) / draws_per_bucket;
  // 65 degrees of freedom: 0.1 % critical value about 107.
  EXPECT_LT(chi2, 107.0);
}

// A modulo reduction would put half the draws below n/3 for these n; uniform draws put a third.
TEST(SecureRandom, LargeRangesHaveNoModuloBias) {
  auto random = testing::keyed_random(9);
  for (std::uint64_t n : {std::uint64_t{3} << 30, std::uint64_t{3} << 62}) {
    constexpr int draws = 30000;
    int low = 0;
    for (int i = 0; i < draws; ++i) {
      const auto index = random.uniform_index(n);
      ASSERT_LT(index, n);
      low += index < n / 3;
    }
    EXPECT_NEAR(double(low) / draws, 1.0 / 3, 0.015) << n;
  }
}

TEST(SecureRandom, RangeOfOneAlwaysGivesZero) {
  auto random = testing::keyed_random(1);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(random.uniform_index(1), 0u);
}

TEST(SecureRandom, EachThreadHasItsOwnOsKeyedGenerator) {
  std::uint64_t here = SecureRandom::for_this_thread().next_u64();
  std::uint64_t there = 0;
  SecureRandom* there_address = nullptr;
  std::thread([&] {
    there = SecureRandom::for_this_thread().next_u64();
    there_address = &SecureRandom::for_this_thread();
  }).join();
  EXPECT_NE(there_address, &SecureRandom::for_this_thread());
  EXPECT_NE(here, there);
}

}  // namespace
}  // namespace velmora::engine

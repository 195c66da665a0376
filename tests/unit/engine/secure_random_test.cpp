#include "engine/secure_random.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <memory_resource>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engine/generator_settings.hpp"
#include "engine/password_generator.hpp"
#include "keyed_random.hpp"
#include "row_name.hpp"
#include "text/secret_string.hpp"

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

std::string password_text(const GenerateResult& result) {
  const auto* p = std::get_if<text::SecretString>(&result);
  if (p == nullptr) {
    ADD_FAILURE() << "no password: " << status_text(std::get<GenerateError>(result));
    return {};
  }
  return std::string(p->view());
}

// A generator that makes nothing but passwords ends each with a key of its own (fast key
// erasure), and still takes one from the system for every 64 KiB of keystream it gives.
TEST(SecureRandom, PasswordsAloneAreRekeyedFromTheSystemEvery64KiB) {
  CountingSource entropy;
  SecureRandom random(key_of(7), entropy.source());
  constexpr int passwords = 2100;  // 16 characters, at least one 64-byte block each
  for (int i = 0; i < passwords; ++i) {
    ASSERT_EQ(password_text(generate_password(default_settings(), random)).size(), 16u) << i;
  }
  const std::uint64_t drawn = std::uint64_t{passwords} * 64;
  EXPECT_GE(std::uint64_t(entropy.calls), drawn / SecureRandom::REKEY_INTERVAL_BYTES)
      << drawn << " bytes of keystream";
}

// What someone who reads the generator out of memory after a password can do: run its key from
// any position. None of that gives back the password or the keystream it was drawn from, while
// the same state does give the next password (so the state read is the whole state).
// A byte a draw, about 1.3 a character: 16 leaves blocks of the buffer untouched, 380 touches
// every block and leaves a few bytes, 512 goes round it and into the next.
struct LeftState {
  std::uint64_t length;
  unsigned first_byte_left, last_byte_left;  // where the buffer stands before finish()
};
void PrintTo(const LeftState& c, std::ostream* os) {
  *os << "Length" << c.length;
}
class StateLeftAfterAPassword : public ::testing::TestWithParam<LeftState> {};

TEST_P(StateLeftAfterAPassword, CannotRecomputeIt) {
  const auto [length, first_byte_left, last_byte_left] = GetParam();
  auto settings = default_settings();
  settings.length = length;
  {
    SecureRandom probe(key_of(7), {});
    const auto prepared = std::get<PreparedGenerator>(PreparedGenerator::prepare(settings));
    ASSERT_TRUE(probe.ready());
    text::SecretString out(prepared.max_bytes(), '\0');
    (void)prepared.write(probe, out.data());
    ASSERT_GE(probe.state_for_tests().next_byte, first_byte_left) << length;
    ASSERT_LE(probe.state_for_tests().next_byte, last_byte_left) << length;
  }
  CountingSource entropy;
  SecureRandom random(key_of(7), entropy.source());
  const std::string first = password_text(generate_password(settings, random));

  // The attack works on the key the password came from.
  SecureRandom from_old_key(key_of(7), entropy.source());
  ASSERT_EQ(password_text(generate_password(settings, from_old_key)), first);

  const SecureRandom::State left = random.state_for_tests();
  EXPECT_NE(left.key, key_of(7)) << length;
  EXPECT_EQ(left.blocks, ChaChaBlocks{}) << length << ": keystream left in the buffer";
  SecureRandom from_left_key(left.key, entropy.source());
  EXPECT_NE(password_text(generate_password(settings, from_left_key)), first) << length;

  std::vector<ChaChaBlock> drawn_from(64);
  for (std::uint64_t c = 0; c < drawn_from.size(); ++c) {
    chacha_block(key_of(7), 0, c, 12, drawn_from[c]);
  }
  for (std::uint64_t c = 0; c < 1024; ++c) {
    ChaChaBlock block{};
    chacha_block(left.key, 0, c, 12, block);
    for (const auto& d : drawn_from) ASSERT_NE(block, d) << length << ", counter " << c;
  }
  // Nor is the key itself keystream that was drawn, in whole or in part: no 8 bytes of it
  // appear in the blocks the password certainly used (each character takes a byte at least).
  const std::size_t used_blocks = (length + 63) / 64;
  std::vector<std::uint8_t> drawn_bytes(used_blocks * sizeof(ChaChaBlock));
  std::memcpy(drawn_bytes.data(), drawn_from.data(), drawn_bytes.size());
  for (std::size_t at = 0; at + 8 <= left.key.size(); ++at) {
    const auto piece = std::span(left.key).subspan(at, 8);
    EXPECT_EQ(std::search(drawn_bytes.begin(), drawn_bytes.end(), piece.begin(), piece.end()),
              drawn_bytes.end())
        << length << ": key bytes " << at << "-" << at + 7 << " are drawn keystream";
  }
  // And nothing of the old key survives in it: a key from fresh keystream differs from it in
  // about half its 256 bits (fewer than 64 has a chance below 1e-15).
  int changed_bits = 0;
  for (std::size_t i = 0; i < left.key.size(); ++i) {
    changed_bits += std::popcount(static_cast<unsigned>(left.key[i] ^ key_of(7)[i]));
  }
  EXPECT_GE(changed_bits, 64) << length << ": the key left is close to the old one";

  SecureRandom twin(left.key, entropy.source());
  EXPECT_EQ(password_text(generate_password(settings, random)),
            password_text(generate_password(settings, twin)))
      << length;
  EXPECT_EQ(entropy.calls, 0);
}

INSTANTIATE_TEST_SUITE_P(SecureRandom, StateLeftAfterAPassword,
                         ::testing::Values(LeftState{16, 1, 448},
                                           LeftState{380, 449, SecureRandom::BYTES - 1},
                                           LeftState{512, 1, 448}),
                         [](const auto& row) {
                           return "Length" + std::to_string(row.param.length);
                         });

// The thread's generator too: a password leaves a key it was not drawn under, no keystream.
TEST(SecureRandom, ThreadGeneratorErasesItsKeyAfterEachPassword) {
  SecureRandom& random = SecureRandom::for_this_thread();
  ChaChaKey before = random.state_for_tests().key;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(std::holds_alternative<text::SecretString>(generate_password(default_settings())));
    EXPECT_NE(random.state_for_tests().key, before) << i;
    EXPECT_EQ(random.state_for_tests().blocks, ChaChaBlocks{}) << i;
    before = random.state_for_tests().key;
  }
}

// Forwards to new/delete and keeps account of the blocks: which are live, and whether each was
// all zeros when it came back.
class WatchedMemory : public std::pmr::memory_resource {
 public:
  bool holds(const void* p, std::size_t size) const {
    const auto* b = static_cast<const char*>(p);
    return std::any_of(live_.begin(), live_.end(), [&](const auto& block) {
      const auto* start = static_cast<const char*>(block.first);
      return b >= start && b + size <= start + block.second;
    });
  }
  std::size_t live() const { return live_.size(); }
  int returned_unwiped = 0;

 private:
  void* do_allocate(std::size_t n, std::size_t align) override {
    void* p = std::pmr::new_delete_resource()->allocate(n, align);
    live_[p] = n;
    return p;
  }
  void do_deallocate(void* p, std::size_t n, std::size_t align) override {
    if (live_.erase(p) == 1) {
      const auto* bytes = static_cast<const unsigned char*>(p);
      returned_unwiped += std::any_of(bytes, bytes + n, [](unsigned char b) { return b != 0; });
    }
    std::pmr::new_delete_resource()->deallocate(p, n, align);
  }
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
    return this == &other;
  }

  std::map<void*, std::size_t> live_;
};

TEST(SecureRandom, StateLivesInSecretMemoryAndIsWipedWhenFreed) {
  static WatchedMemory watched;  // outlives every block it hands out
  text::set_secret_memory(&watched);
  {
    SecureRandom random(key_of(3), {});
    const SecureRandom::State& state = random.state_for_tests();
    EXPECT_TRUE(watched.holds(&state, sizeof state));
    EXPECT_NE(random.next_u64(), 0u);
  }
  EXPECT_EQ(watched.live(), 0u);

  // The thread's generator, freed at the thread's exit.
  bool held = false;
  std::thread([&] {
    SecureRandom& random = SecureRandom::for_this_thread();
    held = watched.holds(&random.state_for_tests(), sizeof(SecureRandom::State));
    (void)generate_password(default_settings());
  }).join();
  EXPECT_TRUE(held);
  EXPECT_EQ(watched.live(), 0u);
  EXPECT_EQ(watched.returned_unwiped, 0);
  text::set_secret_memory(nullptr);
}

// Answers as scripted, then as the last answer, and counts the questions.
struct ScriptedSource {
  std::vector<bool> answers;
  int calls = 0;
  SecureRandom::EntropySource source() {
    return [this](std::span<std::uint8_t> out) {
      const bool ok = answers[std::min<std::size_t>(calls, answers.size() - 1)];
      ++calls;
      if (ok) std::fill(out.begin(), out.end(), static_cast<std::uint8_t>(calls));
      return ok;
    };
  }
};

struct KeyAnswers {
  const char* name;
  std::vector<bool> answers;
  bool prekeyed;              // a first key given, the source asked only at 64 KiB
  std::uint64_t drawn_first;  // raw bytes drawn before the passwords
  std::vector<bool> passwords;
};
void PrintTo(const KeyAnswers& c, std::ostream* os) {
  *os << velmora::testing::test_name_of(c.name);
}
class RefusedKeys : public ::testing::TestWithParam<KeyAnswers> {};

TEST_P(RefusedKeys, AreReportedAndAskedForAgain) {
  const KeyAnswers& c = GetParam();
  ScriptedSource entropy{c.answers};
  std::optional<SecureRandom> random;
  if (c.prekeyed) {
    random.emplace(key_of(9), entropy.source());
  } else {
    random.emplace(entropy.source());
  }
  for (std::uint64_t i = 0; i < c.drawn_first; i += 4) (void)random->next_u32();
  for (std::size_t i = 0; i < c.passwords.size(); ++i) {
    const auto result = generate_password(default_settings(), *random);
    if (c.passwords[i]) {
      EXPECT_EQ(password_text(result).size(), 16u) << c.name << ", password " << i;
    } else {
      ASSERT_TRUE(std::holds_alternative<GenerateError>(result)) << c.name << ", " << i;
      EXPECT_EQ(std::get<GenerateError>(result),
                (GenerateError{.kind = GenerateError::CouldNotGenerate, .no_random_bytes = true}))
          << c.name << ", password " << i;
    }
  }
  // Draws without a key still end, and still say they are no good.
  if (!c.passwords.back()) {
    for (int i = 0; i < 1000; ++i) ASSERT_LT(random->uniform_index(3), 3u) << c.name;
    EXPECT_FALSE(random->finish()) << c.name;
  }
}

constexpr std::uint64_t ALMOST_64K = SecureRandom::REKEY_INTERVAL_BYTES - 8;

INSTANTIATE_TEST_SUITE_P(
    SecureRandom, RefusedKeys,
    ::testing::Values(
        KeyAnswers{"never a key", {false}, false, 0, {false, false, false}},
        KeyAnswers{"first key refused, then given", {false, true}, false, 0, {false, true, true}},
        KeyAnswers{"re-key refused within a password", {false}, true, ALMOST_64K, {false, false}},
        KeyAnswers{"re-key refused once within a password",
                   {false, true},
                   true,
                   ALMOST_64K,
                   {false, true}},
        KeyAnswers{"keys given", {true}, false, 0, {true, true}}),
    velmora::testing::RowName());

// Every byte value through the acceptance function: each index of [0, n) comes from exactly
// floor(256 / n) of them and the 256 mod n others are rejected, so a draw is exactly uniform.
class ByteDraw : public ::testing::TestWithParam<std::uint32_t> {};

std::string range_name(const ::testing::TestParamInfo<std::uint32_t>& row) {
  return "N" + std::to_string(row.param);
}

TEST_P(ByteDraw, IsExactlyUniform) {
  const std::uint32_t n = GetParam();
  std::vector<int> counts(n);
  int rejected = 0;
  for (unsigned byte = 0; byte < 256; ++byte) {
    const auto d = SecureRandom::index_from_byte(static_cast<std::uint8_t>(byte), n,
                                                 SecureRandom::byte_threshold(n));
    if (!d.accepted) {
      ++rejected;
      continue;
    }
    ASSERT_LT(d.index, n) << "n " << n << ", byte " << byte;
    ++counts[d.index];
  }
  EXPECT_EQ(rejected, int(256 % n)) << n;
  for (std::uint32_t i = 0; i < n; ++i) EXPECT_EQ(counts[i], int(256 / n)) << n << ", " << i;
}

INSTANTIATE_TEST_SUITE_P(SecureRandom, ByteDraw,
                         ::testing::Values(1u, 2u, 3u, 7u, 10u, 26u, 66u, 94u, 128u, 129u, 171u,
                                           255u, 256u),
                         range_name);

// Byte draws of n up to 256 through both ways of drawing: one index at a time, and a run of
// symbols. 3 and 255 divide no power of two, 66 is the default pool; without a rejection 255
// would give 0 twice as often as the rest, 66 some indices a third more often than others.
struct SmallRange {
  const char* name;
  std::uint32_t n;
  double critical;  // the chi-squared 0.1 % critical value for n - 1 degrees of freedom
};
void PrintTo(const SmallRange& range, std::ostream* out) {
  *out << range.n;
}
class SecureRandomSmallRange : public ::testing::TestWithParam<SmallRange> {};

double chi_squared(const std::vector<int>& counts, double expected) {
  double chi2 = 0;
  for (int c : counts) chi2 += (c - expected) * (c - expected) / expected;
  return chi2;
}

TEST_P(SecureRandomSmallRange, IsUniform) {
  const auto [name, n, critical] = GetParam();
  constexpr int draws_per_bucket = 2000;
  auto random = testing::keyed_random(42);
  std::vector<int> counts(n);
  for (std::uint64_t i = 0; i < std::uint64_t{n} * draws_per_bucket; ++i) {
    const auto index = random.uniform_index(n);
    ASSERT_LT(index, n);
    ++counts[index];
  }
  EXPECT_LT(chi_squared(counts, draws_per_bucket), critical) << "uniform_index";

  std::vector<std::uint8_t> alphabet(n);
  for (std::uint32_t i = 0; i < n; ++i) alphabet[i] = static_cast<std::uint8_t>(i);
  std::vector<char> drawn(std::size_t{n} * draws_per_bucket);
  random.draw_from(std::span<const std::uint8_t>(alphabet), std::span(drawn));
  std::fill(counts.begin(), counts.end(), 0);
  for (char c : drawn) ++counts[static_cast<std::uint8_t>(c)];
  EXPECT_LT(chi_squared(counts, draws_per_bucket), critical) << "draw_from";
}

INSTANTIATE_TEST_SUITE_P(, SecureRandomSmallRange,
                         ::testing::Values(SmallRange{"three", 3, 13.82},
                                           SmallRange{"default_pool", 66, 107.0},
                                           SmallRange{"all_but_one_byte", 255, 329.4}),
                         [](const auto& row) { return std::string(row.param.name); });

// A run of symbols takes the very bytes, in order, that as many single draws would, and each
// byte of the buffer once: one keystream, however a password draws from it.
class RunOfSymbols : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(RunOfSymbols, DrawsAsSingleDraws) {
  const std::uint32_t n = GetParam();
  auto random = testing::keyed_random(5);
  auto replay = testing::keyed_random(5);
  std::vector<std::uint8_t> alphabet(n);
  for (std::uint32_t i = 0; i < n; ++i) alphabet[i] = static_cast<std::uint8_t>(i);
  // Across many refills of the buffer, between single draws of another range.
  for (int round = 0; round < 300; ++round) {
    std::vector<char> drawn(std::size_t(round % 40));
    random.draw_from(std::span<const std::uint8_t>(alphabet), std::span(drawn));
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      ASSERT_EQ(static_cast<std::uint8_t>(drawn[i]), replay.uniform_index(n))
          << "n " << n << ", round " << round << ", symbol " << i;
    }
    ASSERT_EQ(random.uniform_index(10), replay.uniform_index(10)) << n << ", " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(SecureRandom, RunOfSymbols, ::testing::Values(3u, 66u, 256u), range_name);

// With n = 256 every byte is accepted: the draws are the keystream's bytes themselves.
TEST(SecureRandom, DrawsOfEveryByteValueAreTheKeystream) {
  auto random = testing::keyed_random(5);
  ChaChaBlock block{};
  chacha_block(key_of(5), 0, 0, 12, block);
  for (const std::uint8_t expected : keystream_bytes(block)) {
    ASSERT_EQ(random.uniform_index(256), expected);
  }
}

// For these n, a modulo reduction would put half the draws below n/3, and a multiply and shift
// that never rejects a draw would put half of them on multiples of 3; uniform draws put a third.
TEST(SecureRandom, LargeRangesHaveNoModuloBias) {
  auto random = testing::keyed_random(9);
  for (std::uint64_t n : {std::uint64_t{3} << 30, std::uint64_t{3} << 62}) {
    constexpr int draws = 30000;
    int low = 0;
    int multiples_of_3 = 0;
    for (int i = 0; i < draws; ++i) {
      const auto index = random.uniform_index(n);
      ASSERT_LT(index, n);
      low += index < n / 3;
      multiples_of_3 += index % 3 == 0;
    }
    EXPECT_NEAR(double(low) / draws, 1.0 / 3, 0.015) << n;
    EXPECT_NEAR(double(multiples_of_3) / draws, 1.0 / 3, 0.015) << n;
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

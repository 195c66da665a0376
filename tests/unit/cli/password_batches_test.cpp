#include "cli/password_batches.hpp"

#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/generator_settings.hpp"
#include "engine/password_generator.hpp"

namespace velmora::cli {
namespace {

using engine::ChaChaKey;
using engine::PreparedGenerator;
using engine::SecureRandom;

ChaChaKey key_of(std::uint8_t seed) {
  ChaChaKey key{};
  key.fill(seed);
  return key;
}

PreparedGenerator defaults() {
  return std::get<PreparedGenerator>(PreparedGenerator::prepare(engine::default_settings()));
}

auto writer(const PreparedGenerator& generator) {
  return
      [&generator](SecureRandom& random, char* at) -> std::variant<char*, engine::GenerateError> {
        return generator.write(random, at);
      };
}

// `count` passwords as the batches would draw them from a generator in `state`.
std::vector<std::string> drawn_from(const SecureRandom::State& state, std::size_t count) {
  SecureRandom twin(state.key, {});
  const PreparedGenerator generator = defaults();
  std::vector<std::string> out;
  std::string room(generator.max_bytes(), '\0');
  for (std::size_t i = 0; i < count; ++i) {
    const char* end = generator.write(twin, room.data());
    out.emplace_back(room.data(), static_cast<std::size_t>(end - room.data()));
  }
  return out;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (std::size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', from)) {
    out.push_back(text.substr(from, nl - from));
    from = nl + 1;
  }
  return out;
}

// What someone who reads the generator out of memory while a batch is being written can do:
// run its key on. That gives the batches still to come (so the state read is the whole state),
// never a password of this batch or of one before it.
TEST(PasswordBatches, StateLeftWhenABatchGoesOutCannotRecomputeIt) {
  const PreparedGenerator generator = defaults();
  SecureRandom random(key_of(5), [](std::span<std::uint8_t> out) {
    for (auto& b : out) b = 0x5a;
    return true;
  });
  std::vector<std::vector<std::string>> batches;
  std::vector<SecureRandom::State> states;
  const BatchesEnd end = write_password_batches(10000, generator.max_bytes(), random,
                                                writer(generator), [&](std::string_view batch) {
                                                  batches.push_back(lines(std::string(batch)));
                                                  states.push_back(random.state_for_tests());
                                                  return true;
                                                });
  ASSERT_TRUE(std::holds_alternative<std::monostate>(end));
  ASSERT_GE(batches.size(), 3u) << "one batch: nothing to tell apart";

  std::set<std::string> out;
  std::size_t total = 0;
  for (std::size_t b = 0; b < batches.size(); ++b) {
    out.insert(batches[b].begin(), batches[b].end());
    total += batches[b].size();
    EXPECT_EQ(states[b].blocks, engine::ChaChaBlocks{}) << "keystream left at batch " << b;
    const auto next = drawn_from(states[b], batches[b].size());
    for (const auto& p : next) ASSERT_EQ(out.count(p), 0u) << "batch " << b << " recomputed";
    if (b + 1 < batches.size()) {
      EXPECT_EQ(next.front(), batches[b + 1].front()) << b;
    }
  }
  EXPECT_EQ(total, 10000u);
}

// A batch during which the system refused a key goes nowhere, and the run says why.
TEST(PasswordBatches, ABatchDrawnWithoutAKeyFromTheSystemIsNotHandedOut) {
  const PreparedGenerator generator = defaults();
  SecureRandom random(key_of(5), [](std::span<std::uint8_t>) { return false; });
  int handed_out = 0;
  // More keystream than one key gives, all within the first batch.
  const BatchesEnd end =
      write_password_batches(3800, generator.max_bytes(), random, writer(generator),
                             [&](std::string_view) { return ++handed_out > 0; });
  EXPECT_EQ(handed_out, 0);
  ASSERT_TRUE(std::holds_alternative<engine::GenerateError>(end));
  EXPECT_TRUE(std::get<engine::GenerateError>(end).no_random_bytes);
}

}  // namespace
}  // namespace velmora::cli

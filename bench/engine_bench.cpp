#include <benchmark/benchmark.h>

#include <vector>

#include "engine/character_pool.hpp"
#include "engine/os_entropy.hpp"
#include "engine/password_generator.hpp"
#include "text/secret_string.hpp"

namespace {

using namespace velmora::engine;

GeneratorSettings defaults() {
  return {.length = 16,
          .use_digits = true,
          .use_lowercase = true,
          .use_uppercase = true,
          .use_symbols = true,
          .exclude_ambiguous = true};
}

GeneratorSettings all_sets(std::uint64_t length) {
  return {.length = length,
          .use_digits = true,
          .use_lowercase = true,
          .use_uppercase = true,
          .use_symbols = true,
          .use_latin1 = true,
          .use_emoji = true};
}

SecureRandom os_keyed() {
  ChaChaKey key{};
  os_random_bytes(key);
  return SecureRandom(key, &os_random_bytes);
}

void BM_BuildPool_Defaults(benchmark::State& state) {
  const auto s = defaults();
  for (auto _ : state) benchmark::DoNotOptimize(build_pool(s));
}
BENCHMARK(BM_BuildPool_Defaults);

void BM_BuildPool_AllSetsPlus1000Custom(benchmark::State& state) {
  auto s = all_sets(16);
  for (int i = 0; i < 1000; ++i)
    velmora::text::append_utf8(s.custom_chars, static_cast<CodePoint>(0x4E00 + i));
  for (auto _ : state) benchmark::DoNotOptimize(build_pool(s));
}
BENCHMARK(BM_BuildPool_AllSetsPlus1000Custom);

void BM_Generate_Defaults(benchmark::State& state) {
  auto random = os_keyed();
  const auto s = defaults();
  for (auto _ : state) benchmark::DoNotOptimize(generate_password(s, random));
}
BENCHMARK(BM_Generate_Defaults);

void BM_Generate_512AllSets(benchmark::State& state) {
  auto random = os_keyed();
  const auto s = all_sets(512);
  for (auto _ : state) benchmark::DoNotOptimize(generate_password(s, random));
}
BENCHMARK(BM_Generate_512AllSets);

// One password as a bulk writer makes it: the settings prepared and the key erased once a run.
void BM_Write_Defaults(benchmark::State& state) {
  auto random = os_keyed();
  const auto prepared = std::get<PreparedGenerator>(PreparedGenerator::prepare(defaults()));
  velmora::text::SecretString out(prepared.max_bytes(), '\0');  // wiped when it goes
  (void)random.ready();
  for (auto _ : state) benchmark::DoNotOptimize(prepared.write(random, out.data()));
  (void)random.finish();
}
BENCHMARK(BM_Write_Defaults);

// The floor: the keystream and unbiased draws the generator cannot avoid, and nothing else: a
// run of byte draws up to 256 characters, single draws above.
void floor(benchmark::State& state, std::uint64_t length, std::uint64_t pool_size) {
  auto random = os_keyed();
  if (pool_size <= 256) {
    std::vector<std::uint8_t> alphabet(pool_size);
    for (std::size_t i = 0; i < alphabet.size(); ++i) alphabet[i] = static_cast<std::uint8_t>(i);
    velmora::text::SecretString out(length, '\0');  // wiped when it goes
    for (auto _ : state) {
      random.draw_from(std::span<const std::uint8_t>(alphabet), std::span(out.data(), length));
      benchmark::DoNotOptimize(out.data());
    }
    return;
  }
  for (auto _ : state) {
    std::uint64_t sum = 0;
    for (std::uint64_t i = 0; i < length; ++i) sum += random.uniform_index(pool_size);
    benchmark::DoNotOptimize(sum);
  }
}
void BM_Floor_Defaults(benchmark::State& state) {
  floor(state, 16, 66);
}
BENCHMARK(BM_Floor_Defaults);
void BM_Floor_512AllSets(benchmark::State& state) {
  floor(state, 512, 286);
}
BENCHMARK(BM_Floor_512AllSets);

}  // namespace

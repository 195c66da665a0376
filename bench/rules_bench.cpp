#include <benchmark/benchmark.h>

#include "engine/os_entropy.hpp"
#include "engine/password_rules.hpp"
#include "engine/rules_generator.hpp"

namespace {

using namespace velmora::engine;

// The three entries of the shipped list that took longest for 1,000 passwords, and the heaviest
// in states (two of each of four classes).
const char* const RULES[] = {
    "minlength: 8; required: lower, upper; required: digit; required: digit; required: "
    "[-!@#$%^&*~/\"()_=+\\|,.?[]];",
    "minlength: 8; maxlength: 30; max-consecutive: 3; required: lower; required: upper; required: "
    "digit; required: [#$%^&!@];",
    "required: upper; required: upper; required: digit; required: digit; required: special; "
    "required: special; allowed: lower;",
    "minlength: 15; required: lower; required: lower; required: upper; required: upper; required: "
    "digit; required: digit; required: [-!@#$%^&*()_+|~=`{}[:\";'?,./.]]; required: "
    "[-!@#$%^&*()_+|~=`{}[:\";'?,./.]];",
};

RulesGenerator prepared(std::size_t row, std::optional<std::uint64_t> length = std::nullopt) {
  const auto rules = std::get<PasswordRules>(parse_password_rules(RULES[row]));
  return std::get<RulesGenerator>(RulesGenerator::prepare(rules, length));
}

void BM_Rules_Prepare(benchmark::State& state) {
  const auto rules = std::get<PasswordRules>(
      parse_password_rules(RULES[static_cast<std::size_t>(state.range(0))]));
  for (auto _ : state) benchmark::DoNotOptimize(RulesGenerator::prepare(rules, std::nullopt));
}
BENCHMARK(BM_Rules_Prepare)->DenseRange(0, 3);

// 1,000 passwords, as `velmora-cli --site=... --count 1000` draws them.
void BM_Rules_Generate1000(benchmark::State& state) {
  ChaChaKey key{};
  os_random_bytes(key);
  SecureRandom random(key, &os_random_bytes);
  const RulesGenerator generator = prepared(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(generator.generate(random));
  }
}
BENCHMARK(BM_Rules_Generate1000)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_Rules_Prepare512(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(prepared(3, 512));
}
BENCHMARK(BM_Rules_Prepare512)->Unit(benchmark::kMillisecond);

}  // namespace

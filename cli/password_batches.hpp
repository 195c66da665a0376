#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "engine/password_generator.hpp"
#include "engine/secure_random.hpp"
#include "text/secret_string.hpp"
#include "text/secure_wipe.hpp"

namespace velmora::cli {

// Bytes of passwords handed out at a time.
inline constexpr std::size_t BATCH_BYTES = std::size_t{1} << 16;

struct WriteFailed {};
// Nothing (all written), why a password could not be made, or the sink's refusal.
using BatchesEnd = std::variant<std::monostate, engine::GenerateError, WriteFailed>;

// Writes `count` passwords, a line each, at most `max_bytes` long: write_one(random, at) puts
// one at `at` and gives its end, or why there is none; sink(text) hands a batch on and says
// whether it went. All batches are made in one buffer of secret memory. Before a batch goes to
// the sink the generator's key is erased (SecureRandom::finish), so nothing left in memory
// recomputes a password that has gone out, and the buffer is wiped as soon as the sink is done.
// A batch during which the system refused a key goes nowhere.
template <typename WriteOne, typename Sink>
BatchesEnd write_password_batches(std::uint64_t count, std::size_t max_bytes,
                                  engine::SecureRandom& random, WriteOne write_one, Sink sink) {
  const engine::GenerateError no_random_bytes{.kind = engine::GenerateError::CouldNotGenerate,
                                              .no_random_bytes = true};
  if (count == 0) return {};
  // No bigger than the run needs: a page locked for a single password costs start-up time.
  const std::size_t batch = count < BATCH_BYTES
                                ? std::min<std::size_t>(count * (max_bytes + 1), BATCH_BYTES)
                                : BATCH_BYTES;
  text::SecretString buffer(batch + max_bytes + 1, '\0');
  char* const start = buffer.data();
  char* at = start;
  if (!random.ready()) return no_random_bytes;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::variant<char*, engine::GenerateError> end = write_one(random, at);
    if (const auto* error = std::get_if<engine::GenerateError>(&end)) {
      text::secure_wipe(start, static_cast<std::size_t>(at - start));
      return *error;
    }
    at = std::get<char*>(end);
    *at++ = '\n';
    const auto size = static_cast<std::size_t>(at - start);
    if (size < BATCH_BYTES && i + 1 < count) continue;
    const bool keyed = random.finish();
    const bool sent = keyed && sink(std::string_view(start, size));
    text::secure_wipe(start, size);
    at = start;
    if (!keyed) return no_random_bytes;
    if (!sent) return WriteFailed{};
    if (i + 1 < count && !random.ready()) return no_random_bytes;
  }
  return {};
}

}  // namespace velmora::cli

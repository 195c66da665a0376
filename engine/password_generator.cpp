#include "engine/password_generator.hpp"

#include <algorithm>
#include <cstring>

#include "text/secure_wipe.hpp"

namespace velmora::engine {
namespace {

// Long fills from pools that mix UTF-8 lengths (emoji, Latin-1) spend most of their time on
// mispredicted branches of the encoder. Encoding the pool once, in its order (where the
// lengths run in blocks), lets each draw copy a fixed 4 bytes and advance by the length.
constexpr std::uint64_t ENCODED_FILL_THRESHOLD = 64;

constexpr std::array<std::uint8_t, 256> BYTE_VALUES = [] {
  std::array<std::uint8_t, 256> values{};
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::uint8_t>(i);
  return values;
}();

// Far above any length a user can ask for, and low enough that the buffer size cannot wrap.
constexpr std::uint64_t MAX_BUFFER_LENGTH = std::uint64_t{1} << 32;

template <typename GetRandom>
GenerateResult generate(const GeneratorSettings& settings, GetRandom get_random) {
  auto prepared = PreparedGenerator::prepare(settings);
  if (auto* error = std::get_if<GenerateError>(&prepared)) return *error;
  return std::get<PreparedGenerator>(prepared).generate(get_random());
}

}  // namespace

std::variant<PreparedGenerator, GenerateError> PreparedGenerator::prepare(
    const GeneratorSettings& settings) {
  PreparedGenerator out(settings.length, build_pool(settings));
  for (CharacterSet set : BASIC_SETS) {
    if (switched_on(settings, set)) {
      out.groups_[out.required_count_++] = members(set, settings.exclude_ambiguous);
    }
  }

  if (out.pool_.empty()) return GenerateError{GenerateError::PoolEmpty};
  if (out.required_count_ >= 1 && settings.length < out.required_count_) {
    return GenerateError{GenerateError::LengthTooShort, out.required_count_};
  }
  if (settings.length == 0) return GenerateError{GenerateError::CouldNotGenerate};
  // The view never asks for more than MAX_LENGTH; a length whose text cannot even be sized in
  // memory must not wrap the buffer size below.
  if (settings.length > MAX_BUFFER_LENGTH) return GenerateError{GenerateError::CouldNotGenerate};

  const auto ascii = [](std::span<const CodePoint> set) {
    return std::all_of(set.begin(), set.end(), [](CodePoint c) { return c < 0x80; });
  };
  out.single_bytes_ =
      out.pool_.size() <= 256 && ascii(out.pool_.characters()) &&
      std::all_of(out.groups_.begin(), out.groups_.begin() + out.required_count_, ascii);
  if (!out.single_bytes_ && settings.length - out.required_count_ >= ENCODED_FILL_THRESHOLD) {
    out.encoded_.resize(out.pool_.size());
    for (std::size_t i = 0; i < out.pool_.size(); ++i) {
      Encoded& e = out.encoded_[i];
      e.size = static_cast<std::uint32_t>(text::write_utf8(e.bytes, out.pool_[i]) - e.bytes);
    }
  }
  return out;
}

GenerateResult PreparedGenerator::generate(SecureRandom& random) const {
  const GenerateError no_random_bytes{.kind = GenerateError::CouldNotGenerate,
                                      .no_random_bytes = true};
  if (!random.ready()) return no_random_bytes;
  text::SecretString password(max_bytes(), '\0');
  const char* end = write(random, password.data());
  password.truncate(static_cast<std::size_t>(end - password.data()));
  // The password's SecretString wipes it on the way out.
  if (!random.finish()) return no_random_bytes;
  return password;
}

char* PreparedGenerator::write(SecureRandom& random, char* out) const {
  const std::uint64_t fill = length_ - required_count_;
  if (single_bytes_) {
    for (std::size_t g = 0; g < required_count_; ++g) {
      const std::span<const CodePoint> group = groups_[g];
      *out++ = static_cast<char>(group[random.uniform_index(group.size())]);
    }
    random.draw_from(pool_.characters(), std::span(out, fill));
    return out + fill;
  }
  for (std::size_t g = 0; g < required_count_; ++g) {
    const std::span<const CodePoint> group = groups_[g];
    out = text::write_utf8(out, group[random.uniform_index(group.size())]);
  }
  if (pool_.size() <= 256) return write_byte_drawn_fill(random, out, fill);
  if (!encoded_.empty()) {
    for (std::uint64_t i = 0; i < fill; ++i) {
      const Encoded& e = encoded_[random.uniform_index(encoded_.size())];
      // The buffer holds MAX_UTF8_BYTES per character.
      std::memcpy(out, e.bytes, text::MAX_UTF8_BYTES);
      out += e.size;
    }
  } else {
    for (std::uint64_t i = 0; i < fill; ++i) {
      out = text::write_utf8(out, pool_[random.uniform_index(pool_.size())]);
    }
  }
  return out;
}

// The indices are drawn a run at a time, which keeps the draws free of branches on
// rejections, and only then become characters.
char* PreparedGenerator::write_byte_drawn_fill(SecureRandom& random, char* out,
                                               std::uint64_t fill) const {
  const auto indices = std::span<const std::uint8_t>(BYTE_VALUES).first(pool_.size());
  std::array<char, 64> run{};
  for (std::uint64_t done = 0; done < fill;) {
    const auto drawn = static_cast<std::size_t>(std::min<std::uint64_t>(run.size(), fill - done));
    random.draw_from(indices, std::span(run.data(), drawn));
    for (std::size_t i = 0; i < drawn; ++i) {
      const auto index = static_cast<std::uint8_t>(run[i]);
      if (encoded_.empty()) {
        out = text::write_utf8(out, pool_[index]);
      } else {
        const Encoded& e = encoded_[index];
        std::memcpy(out, e.bytes, text::MAX_UTF8_BYTES);
        out += e.size;
      }
    }
    done += drawn;
  }
  text::secure_wipe(run.data(), run.size());
  return out;
}

std::string status_text(const GenerateError& error) {
  switch (error.kind) {
    case GenerateError::PoolEmpty:
      return "Character pool is empty \u2014 enable at least one set or add custom characters.";
    case GenerateError::LengthTooShort:
      return "Increase length to at least " + std::to_string(error.required_count) +
             " to include all selected sets.";
    case GenerateError::CouldNotGenerate:
      break;
  }
  return "Could not generate password with current settings.";
}

GenerateResult generate_password(const GeneratorSettings& settings) {
  return generate(settings, []() -> SecureRandom& { return SecureRandom::for_this_thread(); });
}

GenerateResult generate_password(const GeneratorSettings& settings, SecureRandom& random) {
  return generate(settings, [&random]() -> SecureRandom& { return random; });
}

}  // namespace velmora::engine

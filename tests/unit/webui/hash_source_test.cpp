#include "webui/hash_source.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "row_name.hpp"

namespace velmora::webui {
namespace {

std::string hex(const std::array<std::uint8_t, 32>& digest) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string out;
  for (const std::uint8_t b : digest) {
    out += DIGITS[b >> 4];
    out += DIGITS[b & 15];
  }
  return out;
}

// The FIPS 180-4 examples and the lengths where the padding takes a second block (55, 56, 64
// bytes); digests and their base64 from sha256sum and openssl.
struct DigestCase {
  const char* name;
  std::string text;
  std::string_view digest;
  std::string_view base64;
};

void PrintTo(const DigestCase& c, std::ostream* os) {
  *os << velmora::testing::test_name_of(c.name);
}

class HashSourceOf : public ::testing::TestWithParam<DigestCase> {};

TEST_P(HashSourceOf, MatchesSha256AndBase64OfTheText) {
  const DigestCase& c = GetParam();
  EXPECT_EQ(hex(sha256(c.text)), c.digest);
  const HashSource source = hash_source(c.text);
  EXPECT_EQ(std::string(source.data(), source.size()), "'sha256-" + std::string(c.base64) + "'");
}

INSTANTIATE_TEST_SUITE_P(
    HashSource, HashSourceOf,
    ::testing::ValuesIn(std::vector<DigestCase>{
        {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
         "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU="},
        {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
         "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0="},
        {"two blocks fips", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1",
         "JI1qYdIGOLjlwCaTDD5gOaM85Flk/yFn9uzt1BnbBsE="},
        {"55 bytes", std::string(55, 'a'),
         "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318",
         "n0OQ+NMMLdkuyfCVtl4rmumwqSWlJY4kHJ8ekQ9zQxg="},
        {"56 bytes", std::string(56, 'a'),
         "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a",
         "s1Q5pKxvCUi21vnjxq8PX1kM4g8b3nCQ73lwaG7Gc4o="},
        {"64 bytes", std::string(64, 'a'),
         "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb",
         "/+BU/nrgy23GXDr5th1SCfQ5hR20PQulmXM33xVGaOs="},
    }),
    velmora::testing::RowName());

// Taken while compiling, as the page's policy takes it.
static_assert(sha256("abc")[0] == 0xba && sha256("abc")[31] == 0xad);

}  // namespace
}  // namespace velmora::webui

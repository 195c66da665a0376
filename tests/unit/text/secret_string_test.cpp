#include "text/secret_string.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <memory_resource>
#include <string>

namespace velmora::text {
namespace {

// Hands out blocks from new/delete and checks each one comes back zeroed.
class WatchedMemory final : public std::pmr::memory_resource {
 public:
  std::map<const char*, std::size_t> live;
  std::size_t returned_dirty = 0;

  bool owns(const char* p) const {
    return std::any_of(live.begin(), live.end(),
                       [p](const auto& b) { return p >= b.first && p < b.first + b.second; });
  }

 private:
  void* do_allocate(std::size_t bytes, std::size_t align) override {
    void* p = std::pmr::new_delete_resource()->allocate(bytes, align);
    live[static_cast<const char*>(p)] = bytes;
    return p;
  }
  void do_deallocate(void* p, std::size_t bytes, std::size_t align) override {
    const auto* c = static_cast<const char*>(p);
    if (std::any_of(c, c + bytes, [](char b) { return b != 0; })) ++returned_dirty;
    live.erase(c);
    std::pmr::new_delete_resource()->deallocate(p, bytes, align);
  }
  bool do_is_equal(const memory_resource& other) const noexcept override { return this == &other; }
};

class SecretStringTest : public ::testing::Test {
 protected:
  void SetUp() override { set_secret_memory(&memory); }
  void TearDown() override { set_secret_memory(nullptr); }
  WatchedMemory memory;
};

TEST_F(SecretStringTest, EveryBlockGoesBackWiped) {
  using Step = std::function<void()>;
  const std::string secret = "Tr0ub4dor&3xyzzy-long-enough-to-leave-any-inline-buffer";
  const std::map<std::string, Step> steps = {
      {"destroyed", [&] { SecretString s(secret); }},
      {"short text destroyed", [&] { SecretString s("ab1"); }},
      {"copy and original destroyed",
       [&] {
         SecretString a(secret);
         // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy is the case
         SecretString b(a);
       }},
      {"moved from and to",
       [&] {
         SecretString a(secret);
         SecretString b(std::move(a));
         SecretString c("x");
         c = std::move(b);
       }},
      {"shorter text assigned over it",
       [&] {
         SecretString a(secret);
         const SecretString b("xy");
         a = b;
         EXPECT_EQ(a, "xy");
       }},
      {"grown past its block",
       [&] {
         SecretString a("start:");
         for (int i = 0; i < 20; ++i) a += secret;
       }},
      {"cleared",
       [&] {
         SecretString a(secret);
         a.clear();
         EXPECT_TRUE(a.empty());
       }},
      {"truncated",
       [&] {
         SecretString a(secret);
         a.truncate(4);
         EXPECT_EQ(a, secret.substr(0, 4));
       }},
  };
  for (const auto& [name, step] : steps) {
    SCOPED_TRACE(name);
    step();
    EXPECT_EQ(memory.returned_dirty, 0u);
    EXPECT_TRUE(memory.live.empty());
  }
}

TEST_F(SecretStringTest, EvenOneCharacterLivesInAWipedBlock) {
  SecretString s("k");
  EXPECT_TRUE(memory.owns(s.data()));
  SecretString t;
  t = s;
  EXPECT_TRUE(memory.owns(t.data()));
  EXPECT_EQ(t, "k");
}

TEST_F(SecretStringTest, TruncateWipesTheCutOffBytesInPlace) {
  SecretString s("abcdefgh");
  const char* block = s.data();
  s.truncate(3);
  EXPECT_EQ(s.data(), block);
  EXPECT_EQ(std::string(block + 3, 5), std::string(5, '\0'));
}

}  // namespace
}  // namespace velmora::text

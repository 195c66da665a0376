// A forked child starts with a copy of its parent's generator; it must not go on with it.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "engine/password_generator.hpp"
#include "engine/secure_random.hpp"
#include "keyed_random.hpp"
#include "row_name.hpp"

namespace velmora::engine {
namespace {

constexpr std::size_t WORDS = 16;
using Draws = std::array<std::uint32_t, WORDS>;

// A child forked here that runs `draw` and sends back what it drew.
struct Child {
  pid_t pid = -1;
  int from = -1;  // the read end of its pipe
};

// How a child is made: fork runs the C library's fork handlers, _Fork and a raw clone do not.
using Spawn = pid_t (*)();
pid_t by_fork() {
  return fork();
}
pid_t by_raw_clone() {
  return static_cast<pid_t>(syscall(SYS_clone, SIGCHLD, nullptr, nullptr, nullptr, nullptr));
}
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 34)
pid_t by_underscore_fork() {
  return _Fork();
}
#else
// No _Fork in this C library: the raw clone stands in.
pid_t by_underscore_fork() {
  return by_raw_clone();
}
#endif

Child start_child(const std::function<Draws()>& draw, Spawn spawn = &by_fork) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return {};
  }
  const pid_t child = spawn();
  if (child == 0) {
    close(pipe_fds[0]);
    const Draws drawn = draw();
    const bool sent = write(pipe_fds[1], drawn.data(), sizeof drawn) == ssize_t{sizeof drawn};
    _exit(sent ? 0 : 1);
  }
  close(pipe_fds[1]);
  return {child, pipe_fds[0]};
}

Draws collect(const Child& child) {
  Draws there{};
  if (child.from < 0) return there;
  auto* into = reinterpret_cast<char*>(there.data());
  std::size_t got = 0;
  while (got < sizeof there) {
    const ssize_t n = read(child.from, into + got, sizeof there - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(child.from);
  int status = 0;
  EXPECT_EQ(waitpid(child.pid, &status, 0), child.pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  EXPECT_EQ(got, sizeof there) << "the child sent too little";
  return there;
}

// `draw` run in a child and here, right after the fork: what each drew.
std::pair<Draws, Draws> draw_on_both_sides(const std::function<Draws()>& draw, Spawn spawn) {
  const Child child = start_child(draw, spawn);
  const Draws here = draw();
  return {here, collect(child)};
}

// Not one word in common at the same place, the first ones included.
void expect_apart(const Draws& a, const Draws& b, const std::string& what) {
  for (std::size_t i = 0; i < WORDS; ++i) EXPECT_NE(a[i], b[i]) << what << ", word " << i;
}

Draws raw_draws(SecureRandom& random) {
  Draws out{};
  for (auto& w : out) w = random.next_u32();
  return out;
}

Draws password_draws(SecureRandom& random) {
  // 94 ASCII characters, four to a word.
  const GeneratorSettings settings{.length = sizeof(Draws),
                                   .use_digits = true,
                                   .use_lowercase = true,
                                   .use_uppercase = true,
                                   .use_symbols = true};
  Draws out{};
  const auto result = generate_password(settings, random);
  if (const auto* password = std::get_if<text::SecretString>(&result)) {
    std::memcpy(out.data(), password->data(), std::min(sizeof out, password->size()));
  }
  return out;
}

// Single draws of a byte each, four to a word, and a run of them, without a password's ready()
// before them.
Draws byte_draws(SecureRandom& random) {
  Draws out{};
  for (auto& w : out) {
    for (int b = 0; b < 4; ++b) w = w << 8 | static_cast<std::uint32_t>(random.uniform_index(256));
  }
  return out;
}
Draws run_draws(SecureRandom& random) {
  static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  Draws out{};
  random.draw_from(std::span<const char>(alphabet, sizeof alphabet - 1),
                   std::span(reinterpret_cast<char*>(out.data()), sizeof out));
  return out;
}

struct ForkCase {
  const char* name;
  bool thread_generator;
  std::uint64_t drawn_before;  // words drawn before the fork: the child inherits the rest
  Draws (*draw)(SecureRandom&);
  Spawn spawn = &by_fork;
};
void PrintTo(const ForkCase& c, std::ostream* os) {
  *os << velmora::testing::test_name_of(c.name);
}
class EachFork : public ::testing::TestWithParam<ForkCase> {};

TEST_P(EachFork, ChildNeverRepeatsItsParentsStream) {
  const ForkCase& c = GetParam();
  auto keyed = testing::keyed_random(4);
  SecureRandom& random = c.thread_generator ? SecureRandom::for_this_thread() : keyed;
  for (std::uint64_t i = 0; i < c.drawn_before; ++i) (void)random.next_u32();
  // What the parent's stream would give without the fork: a twin's draws for the test
  // generator (whose re-keys are the same in every process). The thread generator re-keys
  // from the system and has no twin; there, a first child forked at the same point must not
  // share the second one's stream either.
  auto twin = testing::keyed_random(4);
  for (std::uint64_t i = 0; i < c.drawn_before; ++i) (void)twin.next_u32();
  Draws sibling{};
  if (c.thread_generator) {
    sibling = collect(start_child([&] { return c.draw(random); }, c.spawn));
  } else {
    sibling = c.draw(twin);
  }
  const auto [parent, child] = draw_on_both_sides([&] { return c.draw(random); }, c.spawn);
  EXPECT_NE(parent, Draws{}) << c.name;
  EXPECT_NE(child, Draws{}) << c.name;
  EXPECT_NE(sibling, Draws{}) << c.name;
  // The child's stream is another one from its very first draw: neither what the parent
  // draws after the fork nor what the parent's stream would have given.
  expect_apart(parent, child, std::string(c.name) + ", parent and child");
  expect_apart(
      sibling, child,
      std::string(c.name) + (c.thread_generator ? ", two children" : ", the unforked stream"));
}

INSTANTIATE_TEST_SUITE_P(
    SecureRandomFork, EachFork,
    ::testing::Values(
        ForkCase{"thread generator, raw draws from a fresh block", true, 16, &raw_draws},
        ForkCase{"thread generator, raw draws from a begun block", true, 3, &raw_draws},
        ForkCase{"thread generator, passwords", true, 1, &password_draws},
        ForkCase{"test generator, raw draws from a begun block", false, 5, &raw_draws},
        ForkCase{"test generator, passwords", false, 0, &password_draws},
        ForkCase{"test generator, byte draws from a begun block", false, 5, &byte_draws},
        ForkCase{"test generator, a run of byte draws from a begun block", false, 5, &run_draws},
        ForkCase{"_Fork, thread generator, raw draws from a begun block", true, 3, &raw_draws,
                 &by_underscore_fork},
        ForkCase{"_Fork, test generator, passwords", false, 0, &password_draws,
                 &by_underscore_fork},
        ForkCase{"raw clone, thread generator, raw draws from a begun block", true, 7, &raw_draws,
                 &by_raw_clone},
        ForkCase{"raw clone, test generator, raw draws from a begun block", false, 5, &raw_draws,
                 &by_raw_clone}),
    velmora::testing::RowName());

}  // namespace
}  // namespace velmora::engine

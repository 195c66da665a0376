#include "ui/actions.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/character_sets.hpp"
#include "row_name.hpp"
#include "text/utf8.hpp"

namespace velmora::ui {
namespace {

struct LengthCase {
  const char* name;
  const char* text;
  std::optional<std::uint64_t> length;
};

void PrintTo(const LengthCase& c, std::ostream* os) {
  *os << velmora::testing::test_name_of(c.name);
}

class ParseLengthOf : public ::testing::TestWithParam<LengthCase> {};

TEST_P(ParseLengthOf, TheFieldsText) {
  EXPECT_EQ(parse_length(GetParam().text), GetParam().length) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    ParseLength, ParseLengthOf,
    ::testing::Values(
        LengthCase{"digits", "7", 7}, LengthCase{"plus sign", "+7", 7},
        LengthCase{"leading zeros", "007", 7}, LengthCase{"zero is raised", "0", 1},
        LengthCase{"plus zero is raised", "+0", 1}, LengthCase{"shortest", "1", 1},
        LengthCase{"longest", "512", 512}, LengthCase{"one past the longest", "513", 512},
        LengthCase{"above the longest", "600", 512},
        // the largest 64-bit number is still clamped
        LengthCase{"largest 64 bit number", "18446744073709551615", 512},
        LengthCase{"empty", "", std::nullopt}, LengthCase{"plus alone", "+", std::nullopt},
        LengthCase{"minus alone", "-", std::nullopt}, LengthCase{"negative", "-5", std::nullopt},
        LengthCase{"minus zero", "-0", std::nullopt},
        LengthCase{"leading space", " 7", std::nullopt},
        LengthCase{"trailing space", "7 ", std::nullopt},
        LengthCase{"two plus signs", "++7", std::nullopt},
        LengthCase{"plus then minus", "+-7", std::nullopt},
        LengthCase{"fraction", "7.5", std::nullopt},
        LengthCase{"longer fraction", "12.5", std::nullopt},
        LengthCase{"exponent", "1e3", std::nullopt}, LengthCase{"hex", "0x10", std::nullopt},
        // ARABIC-INDIC DIGIT SEVEN
        LengthCase{"arabic indic digit", "\xD9\xA7", std::nullopt},
        // beyond 64 bits: no value, not clamped
        LengthCase{"beyond 64 bits", "18446744073709551616", std::nullopt},
        LengthCase{"far beyond 64 bits", "99999999999999999999", std::nullopt}),
    velmora::testing::RowName());

struct Actions : ::testing::Test {
  Actions() : state(AppState::create(store)) {
    // Subscribe the view as its render would, so writes show up as dirty.
    store.begin_render();
    (void)read_settings(state);
    (void)state.password.get();
    (void)state.status.get();
    store.end_render();
  }

  // What an action did: whether it asked for a render; then the view "renders" again.
  bool rendered() {
    const bool dirty = store.dirty();
    store.begin_render();
    (void)read_settings(state);
    (void)state.password.get();
    (void)state.status.get();
    store.end_render();
    return dirty;
  }

  void turn_off_every_set() {
    for (auto cell : state.sets) cell.set(false);
  }

  webui::CellStore store;
  AppState state;
  std::vector<std::string> copied;
  bool copy_works = true;
  CopyToClipboard copy = [this](std::string_view text) {
    if (!copy_works) return false;
    copied.emplace_back(text);
    return true;
  };
};

TEST_F(Actions, LengthInputClampsAndRewritesEvenAnUnchangedValue) {
  on_length_input(state.length, "600");
  EXPECT_EQ(state.length.get(), 512u);
  EXPECT_TRUE(rendered());
  on_length_input(state.length, "0");
  EXPECT_EQ(state.length.get(), 1u);
  EXPECT_TRUE(rendered());
  on_length_input(state.length, "0");  // already 1: the field must still be rewritten
  EXPECT_TRUE(rendered());

  for (const char* malformed : {"", "12.5", "-3", "99999999999999999999"}) {
    on_length_input(state.length, malformed);
    EXPECT_EQ(state.length.get(), 1u);
    EXPECT_FALSE(rendered()) << malformed;
  }
}

TEST_F(Actions, SwitchFlipsItsCellWhateverTheBoxShows) {
  const auto emoji = state.use(engine::CharacterSet::EmojiPack);
  on_switch_click(emoji);
  EXPECT_TRUE(emoji.get());
  EXPECT_TRUE(read_settings(state).use_emoji);
  on_switch_click(emoji);
  EXPECT_FALSE(emoji.get());
  EXPECT_TRUE(rendered());
  EXPECT_EQ(state.status.get(), "Ready");
}

TEST_F(Actions, CustomInputIsStoredExactly) {
  const std::string typed = "  aa\xC3\xA9 \xF0\x9F\x98\x80 <b>\\\"  ";
  on_custom_input(state.custom_chars, typed);
  EXPECT_EQ(state.custom_chars.get(), typed);
  EXPECT_EQ(read_settings(state).custom_chars, typed);
  EXPECT_TRUE(rendered());
}

TEST_F(Actions, GenerateShowsAndCopiesTheSamePassword) {
  on_generate_and_copy(state, copy);
  const std::string password(state.password.get().view());
  const std::u32string chars = text::decode_utf8(password);
  ASSERT_EQ(chars.size(), 16u);
  EXPECT_NE(std::u32string_view(U"347").find(chars[0]), std::u32string_view::npos);
  ASSERT_EQ(copied, std::vector<std::string>{password});
  EXPECT_EQ(state.status.get(), "Copied to clipboard \u2714");
  EXPECT_TRUE(rendered());
}

TEST_F(Actions, GenerateErrorsLeaveThePasswordAndClipboardAlone) {
  on_generate_and_copy(state, copy);
  const std::string before(state.password.get().view());
  copied.clear();

  state.length.set(3);
  on_generate_and_copy(state, copy);
  EXPECT_EQ(state.status.get(), "Increase length to at least 4 to include all selected sets.");
  EXPECT_EQ(state.password.get().view(), before);

  turn_off_every_set();
  on_generate_and_copy(state, copy);
  EXPECT_EQ(state.status.get(),
            "Character pool is empty \u2014 enable at least one set or add custom characters.");
  EXPECT_EQ(state.password.get().view(), before);
  EXPECT_TRUE(copied.empty());
}

// A system that gives no random bytes gives no password: the outcome that length 0 has, and the
// password and clipboard as they were.
TEST_F(Actions, GenerateWithoutRandomnessLeavesThePasswordAndClipboardAlone) {
  on_generate_and_copy(state, copy);
  const std::string before(state.password.get().view());
  ASSERT_EQ(copied.size(), 1u);
  (void)rendered();

  int asked = 0;
  engine::SecureRandom refusing([&asked](std::span<std::uint8_t>) {
    ++asked;
    return false;
  });
  on_generate_and_copy(state, copy, refusing);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(state.status.get(), "Could not generate password with current settings.");
  EXPECT_EQ(state.password.get().view(), before);
  EXPECT_EQ(copied.size(), 1u);
  EXPECT_TRUE(rendered());
}

TEST_F(Actions, AFailedCopySaysSoAndKeepsTheNewPassword) {
  copy_works = false;
  on_generate_and_copy(state, copy);
  EXPECT_EQ(state.status.get(), "Could not copy to clipboard \u2014 try again.");
  EXPECT_EQ(text::decode_utf8(state.password.get()).size(), 16u);

  copy_works = true;
  on_copy(state.password, state.status, copy);
  EXPECT_EQ(state.status.get(), "Copied to clipboard \u2714");
  copy_works = false;
  on_copy(state.password, state.status, copy);
  EXPECT_EQ(state.status.get(), "Could not copy to clipboard \u2014 try again.");

  // No clipboard at all counts as a failed copy, not as a crash.
  on_copy(state.password, state.status, CopyToClipboard());
  EXPECT_EQ(state.status.get(), "Could not copy to clipboard \u2014 try again.");
}

TEST_F(Actions, CopyWithoutAPasswordDoesNothing) {
  on_copy(state.password, state.status, copy);
  EXPECT_TRUE(copied.empty());
  EXPECT_EQ(state.status.get(), "Ready");
  EXPECT_FALSE(rendered());
}

TEST_F(Actions, ClearEmptiesThePasswordButNotTheClipboard) {
  on_generate_and_copy(state, copy);
  const std::string password(state.password.get().view());
  on_clear(state.password, state.status);
  EXPECT_EQ(state.password.get().view(), "");
  EXPECT_EQ(state.status.get(), "Cleared");
  EXPECT_EQ(copied, std::vector<std::string>{password});

  (void)rendered();
  on_copy(state.password, state.status, copy);
  EXPECT_EQ(copied.size(), 1u);
  EXPECT_EQ(state.status.get(), "Cleared");
  EXPECT_FALSE(rendered());
}

TEST(AppState, StartValuesAndSettingsSnapshot) {
  webui::CellStore store;
  const AppState state = AppState::create(store);
  // Length, one switch a character set, exclude-ambiguous, custom, password and status.
  EXPECT_EQ(store.size(), 5 + engine::CHARACTER_SETS.size());
  engine::GeneratorSettings expected;
  expected.length = 16;
  expected.use_digits = expected.use_lowercase = expected.use_uppercase = expected.use_symbols =
      true;
  expected.exclude_ambiguous = true;
  EXPECT_EQ(read_settings(state), expected);
  EXPECT_EQ(engine::default_settings(), expected);
  EXPECT_EQ(state.password.get().view(), "");
  EXPECT_EQ(state.status.get(), "Ready");
}

}  // namespace
}  // namespace velmora::ui

#include "cli/options.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>

#include "engine/character_sets.hpp"

namespace velmora::cli {
namespace {

// getopt_long, --help, the completions and the man page all take the table as it is: a name
// twice would make one of the rows unreachable, and help text would show in every one of them.
TEST(CliOptions, NamesAreUniqueAndHelpIsAPhrase) {
  std::set<std::string> long_names;
  std::set<char> short_names;
  std::set<unsigned> positions;
  for (const CliOption& o : cli_options()) {
    EXPECT_FALSE(o.long_name.empty());
    EXPECT_TRUE(long_names.insert(o.long_name).second) << "--" << o.long_name << " twice";
    if (o.short_name != 0) {
      EXPECT_TRUE(short_names.insert(o.short_name).second) << "-" << o.short_name << " twice";
    }
    if (o.position != 0) {
      EXPECT_TRUE(positions.insert(o.position).second) << o.long_name;
      EXPECT_FALSE(o.argument.empty()) << o.long_name << " stands for an argument without a value";
    }
    ASSERT_FALSE(o.help.empty()) << o.long_name;
    EXPECT_FALSE(std::isupper(static_cast<unsigned char>(o.help.front()))) << o.long_name;
    EXPECT_NE(o.help.back(), '.') << o.long_name;
    EXPECT_TRUE(o.apply) << o.long_name;
  }
  EXPECT_EQ(positions, (std::set<unsigned>{1, 2}));
}

// What each option without a value does to the default settings: every built-in set is switched
// away from its default by exactly one of them, and such an option switches nothing else.
TEST(CliOptions, OneSwitchPerCharacterSet) {
  std::map<engine::CharacterSet, std::string> switched_by;
  for (const CliOption& o : cli_options()) {
    if (!o.argument.empty()) continue;
    Parsing p;
    ASSERT_FALSE(o.apply(p, "").has_value()) << o.long_name;
    for (const engine::BuiltInSet& set : engine::CHARACTER_SETS) {
      engine::GeneratorSettings back = p.options.settings;
      back.*set.flag = Parsing{}.options.settings.*set.flag;
      if (back == p.options.settings) continue;  // the option left the set alone
      EXPECT_TRUE(switched_by.emplace(set.set, o.long_name).second)
          << "--" << o.long_name << " and --" << switched_by[set.set] << " switch one set";
      EXPECT_EQ(back, Parsing{}.options.settings) << "--" << o.long_name << " does more";
    }
  }
  for (const engine::BuiltInSet& set : engine::CHARACTER_SETS) {
    EXPECT_TRUE(switched_by.contains(set.set))
        << "no option switches set " << static_cast<int>(set.set);
  }
}

}  // namespace
}  // namespace velmora::cli

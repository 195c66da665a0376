#include "ui/main_session.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/character_sets.hpp"
#include "ui/main_view.hpp"

namespace velmora::ui {
namespace {

using nlohmann::json;

const MainSlots& n = MainView::slots();

// An attribute patch: [slot, value].
json set(std::size_t slot, json value) {
  return json::array({slot, std::move(value)});
}

// What a patch sends to one attribute slot, or null.
json sent_to(const json& patch, std::size_t slot) {
  for (const json& change : patch["attrs"]) {
    if (change[0] == slot) return change[1];
  }
  return nullptr;
}

// The main view driven by page messages, as a host drives it.
struct MainSession : ::testing::Test {
  MainSession()
      : session(make_main_session(
            [this](std::string_view text) {
              copied.emplace_back(text);
              return copy_works;
            },
            [this] { ++selections_dropped; })) {
    EXPECT_EQ(session->on_message(R"({"kind":"ready"})").kind, webui::Reply::Kind::Mount);
  }

  // The patches of one message, or null when nothing was rendered.
  json send(const json& message) {
    const webui::Reply reply = session->on_message(message.dump());
    if (reply.kind != webui::Reply::Kind::Patch) return nullptr;
    const std::string script(reply.script.view());
    const std::string prefix = "window.velmora.patch(";
    EXPECT_EQ(script.rfind(prefix, 0), 0u);
    return json::parse(script.substr(prefix.size(), script.size() - prefix.size() - 2));
  }
  json type_length(const std::string& text) {
    return send({{"kind", "input"}, {"slot", n.length.event}, {"value", text}});
  }
  json click(std::size_t slot) { return send({{"kind", "click"}, {"slot", slot}}); }

  bool copy_works = true;
  std::vector<std::string> copied;
  int selections_dropped = 0;
  std::unique_ptr<webui::Session> session;
};

// A field gets the cell's value back only when the host made it something else than the page
// reported, or when the page may hold anything, as before the first render after a mount. The
// password field reports nothing and gets its value every time.
TEST_F(MainSession, AFieldGetsItsValueBackOnlyWhenTheHostChangedIt) {
  EXPECT_EQ(
      type_length("600"),
      json({{"attrs", json::array({set(n.length.shown, "512"), set(n.custom.shown, ""),
                                   set(n.password, "")})},
            {"texts", json::array({set(
                          n.readout, "Entropy: 3094.7 bits \u2022 Pool: 66 \u2022 Excellent")})}}));
  const struct {
    const char* typed;
    std::optional<const char*> shown;  // what the field gets back, if anything
  } cases[] = {
      {"0", "1"}, {"000", "1"}, {"+24", "24"}, {"24", std::nullopt}, {"512", std::nullopt}};
  for (const auto& c : cases) {
    json fields = json::array();
    if (c.shown) fields.push_back(set(n.length.shown, *c.shown));
    fields.push_back(set(n.password, ""));
    EXPECT_EQ(type_length(c.typed)["attrs"], fields) << c.typed;
  }
}

TEST_F(MainSession, MalformedLengthRendersNothingUntilTheNextWrite) {
  EXPECT_EQ(type_length(""), nullptr);
  EXPECT_EQ(type_length("12.5"), nullptr);
  // A click on a box puts the stored length back into the field.
  const ControlSlots symbols = n.sets[static_cast<std::size_t>(engine::CharacterSet::Symbols)];
  EXPECT_EQ(
      click(symbols.event),
      json({{"attrs", json::array({set(n.length.shown, "16"), set(symbols.shown, false),
                                   set(n.custom.shown, ""), set(n.password, "")})},
            {"texts",
             json::array({set(n.readout, "Entropy: 88.4 bits \u2022 Pool: 46 \u2022 Strong")})}}));
}

// The web view keeps the scripts it runs where nobody wipes them: the password is in a patch and
// in a mount (a reloaded page) only as escapes, which the page reads back as the password.
TEST_F(MainSession, APasswordReachesThePageOnlyAsEscapes) {
  const webui::Reply patch =
      session->on_message(json({{"kind", "click"}, {"slot", n.generate}}).dump());
  ASSERT_EQ(copied.size(), 1u);
  const std::string password = copied[0];
  EXPECT_EQ(patch.script.view().find(password), std::string::npos);
  const std::string_view script = patch.script.view();
  const std::string_view prefix = "window.velmora.patch(";
  const json payload = json::parse(script.substr(prefix.size(), script.size() - prefix.size() - 2));
  const json& attrs = payload["attrs"];
  EXPECT_NE(std::find(attrs.begin(), attrs.end(), set(n.password, password)), attrs.end());

  const webui::Reply mount = session->on_message(R"({"kind":"ready"})");
  ASSERT_EQ(mount.kind, webui::Reply::Kind::Mount);
  EXPECT_EQ(mount.script.view().find(password), std::string::npos);
  std::string references;
  for (const char c : password) {
    char one[16];
    std::snprintf(one, sizeof one, "&#x%x;", static_cast<unsigned char>(c));
    references += one;
  }
  EXPECT_NE(mount.script.view().find("value=\\\"" + references + "\\\""), std::string::npos);
}

TEST_F(MainSession, GenerateCopyAndClearPatchThePasswordAndStatus) {
  EXPECT_EQ(click(n.generate)["texts"], json::array({set(n.status, "Copied to clipboard \u2714")}));
  // The fields hold what the first render after the mount sent them: only the password goes.
  const json generated = click(n.generate);
  ASSERT_EQ(copied.size(), 2u);
  EXPECT_EQ(generated["attrs"], json::array({set(n.password, copied[1])}));
  EXPECT_EQ(generated["texts"], json::array());  // "Copied" already

  EXPECT_EQ(click(n.clear)["texts"], json::array({set(n.status, "Cleared")}));
  EXPECT_EQ(click(n.copy), nullptr);  // nothing to copy
  EXPECT_EQ(copied.size(), 2u);
}

// Copy and cut in the password field copy the shown password through the writer, as the Copy
// button does, and touch nothing else: no status, no patch, nothing spoken. Only the field's
// copy slot takes them, and only as a copy.
TEST_F(MainSession, CopyInThePasswordFieldGoesThroughTheWriterQuietly) {
  const auto copy_in = [&](std::size_t slot, const char* kind = "copy") {
    return session->on_message(json({{"kind", kind}, {"slot", slot}, {"seq", 9}}).dump());
  };
  EXPECT_EQ(copy_in(n.password_copy).kind, webui::Reply::Kind::None);
  EXPECT_TRUE(copied.empty()) << "copied without a password";

  click(n.generate);
  ASSERT_EQ(copied.size(), 1u);
  click(n.clear);
  click(n.generate);  // "Copied" again, after "Cleared"
  ASSERT_EQ(copied.size(), 2u);
  copy_works = false;  // a failed copy is as quiet as a successful one
  const webui::Reply reply = copy_in(n.password_copy);
  EXPECT_EQ(reply.kind, webui::Reply::Kind::None);
  EXPECT_EQ(reply.announcement, "");
  ASSERT_EQ(copied.size(), 3u);
  EXPECT_EQ(copied[2], copied[1]);

  copy_in(n.password_copy, "click");
  copy_in(n.copy, "copy");
  copy_in(n.custom.event, "copy");
  EXPECT_EQ(copied.size(), 3u) << "a copy reached a slot that does not take it";
}

// Clear takes back the primary selection, where a selection of the password in its field would
// otherwise stay; nothing else does.
TEST_F(MainSession, ClearDropsTheSelection) {
  click(n.generate);
  click(n.copy);
  type_length("20");
  EXPECT_EQ(selections_dropped, 0);
  click(n.clear);
  EXPECT_EQ(selections_dropped, 1);
}

// A screen reader hears the status line after each button, also when it reads as before, and
// nothing for typing, switches or a Copy without a password, which change no status.
TEST_F(MainSession, EachButtonAnnouncesTheStatusLineAndNothingElseAnnounces) {
  const std::string copied_text(COPIED_STATUS);
  const std::string pool_empty =
      "Character pool is empty — enable at least one set or add custom characters.";
  const struct {
    const char* what;
    json message;
    std::string announced;
    bool copy_fails = false;
  } steps[] = {
      {"copy without a password", {{"kind", "click"}, {"slot", n.copy}}, ""},
      {"length typed", {{"kind", "input"}, {"slot", n.length.event}, {"value", "3"}}, ""},
      {"malformed length", {{"kind", "input"}, {"slot", n.length.event}, {"value", "x"}}, ""},
      {"too short",
       {{"kind", "click"}, {"slot", n.generate}},
       "Increase length to at least 4 to include all selected sets."},
      {"length typed", {{"kind", "input"}, {"slot", n.length.event}, {"value", "16"}}, ""},
      {"generate", {{"kind", "click"}, {"slot", n.generate}}, copied_text},
      {"generate again", {{"kind", "click"}, {"slot", n.generate}}, copied_text},
      {"copy", {{"kind", "click"}, {"slot", n.copy}}, copied_text},
      {"copy that fails",
       {{"kind", "click"}, {"slot", n.copy}},
       std::string(COPY_FAILED_STATUS),
       true},
      {"custom typed", {{"kind", "input"}, {"slot", n.custom.event}, {"value", "ab"}}, ""},
      {"custom emptied", {{"kind", "input"}, {"slot", n.custom.event}, {"value", ""}}, ""},
      {"clear", {{"kind", "click"}, {"slot", n.clear}}, "Cleared"},
      {"clear again", {{"kind", "click"}, {"slot", n.clear}}, "Cleared"},
      {"copy after clear", {{"kind", "click"}, {"slot", n.copy}}, ""},
  };
  for (const auto& step : steps) {
    copy_works = !step.copy_fails;
    EXPECT_EQ(session->on_message(step.message.dump()).announcement, step.announced) << step.what;
  }

  // Every set off (the basic ones start on): a switch announces nothing, a Generate & Copy the
  // failure, twice alike.
  for (const engine::BuiltInSet& set : engine::CHARACTER_SETS) {
    if (!set.basic) continue;
    const std::size_t slot = n.sets[static_cast<std::size_t>(set.set)].event;
    EXPECT_EQ(session->on_message(json({{"kind", "click"}, {"slot", slot}}).dump()).announcement,
              "");
  }
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(
        session->on_message(json({{"kind", "click"}, {"slot", n.generate}}).dump()).announcement,
        pool_empty);
  }
}

// The field holds the text it reported, so it is not sent back; a text that may be a repair is,
// unchanged.
TEST_F(MainSession, CustomTextReachesThePoolAndComesBackOnlyWhenItMayBeARepair) {
  const std::string typed = "</div><script>x()</script>\"'\\\xE2\x80\xA8\xC3\xA9\xF0\x9F\x98\x80";
  const json patch = send({{"kind", "input"}, {"slot", n.custom.event}, {"value", typed}});
  EXPECT_EQ(sent_to(patch, n.custom.shown), nullptr);
  // The ASCII is in the pool already and U+2028 is white space: only the last two are new.
  EXPECT_EQ(patch["texts"],
            json::array({set(n.readout, "Entropy: 97.4 bits \u2022 Pool: 68 \u2022 Strong")}));

  const std::string repaired = typed + "\xEF\xBF\xBD";
  EXPECT_EQ(sent_to(send({{"kind", "input"}, {"slot", n.custom.event}, {"value", repaired}}),
                    n.custom.shown),
            repaired);
}

}  // namespace
}  // namespace velmora::ui

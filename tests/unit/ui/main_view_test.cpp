#include "ui/main_view.hpp"

#include <gtest/gtest.h>

#include <string>

#include "webui/html_writer.hpp"

namespace velmora::ui {
namespace {

TEST(MainView, StyleSheetIsThe896ByteText) {
  const std::string_view css = style_sheet();
  EXPECT_EQ(css.size(), 896u);
  EXPECT_TRUE(css.starts_with("\n            :root { font-family: 'Segoe UI', "));
  EXPECT_TRUE(css.ends_with("}\n            input[type='text'] { width: 100%; }\n        "));
}

TEST(MainView, FirstRenderIsTheWholeDocument) {
  ASSERT_TRUE(MainView::shape().valid());
  EXPECT_EQ(MainView::shape().attr_slots().size(), 23u);
  EXPECT_EQ(MainView::shape().text_slots().size(), 2u);

  MainView view([](std::string_view) { return true; });
  webui::CellStore store;
  webui::Frame frame(MainView::shape());
  store.begin_render();
  view.render(store, frame);
  store.end_render();
  EXPECT_EQ(store.size(), 11u);

  const std::string expected =
      "<style>" + std::string(style_sheet()) +
      "</style>"
      "<div class=\"wrap\">"
      "<div class=\"row full\"><label for=\"len\">Length:</label>"
      "<input id=\"len\" type=\"number\" value=\"16\" min=\"1\" max=\"512\" step=\"1\"></div>"
      "<h3>Character sets</h3>"
      "<h3>Advanced</h3>"
      "<div class=\"group\">"
      "<label class=\"cb\"><input type=\"checkbox\" checked>Digits (0\u20139)</label>"
      "<label class=\"cb\"><input type=\"checkbox\" checked>Lowercase (a\u2013z)</label>"
      "<label class=\"cb\"><input type=\"checkbox\" checked>Uppercase (A\u2013Z)</label>"
      "<label class=\"cb\"><input type=\"checkbox\" checked>Symbols</label>"
      "</div>"
      "<div class=\"group\">"
      "<label class=\"cb\"><input type=\"checkbox\">Include Latin\u20111 supplement</label>"
      "<label class=\"cb\"><input type=\"checkbox\">Include Emoji pack</label>"
      "<label class=\"cb\"><input type=\"checkbox\" checked>Exclude ambiguous (O/0, l/1, | "
      "\u2026)</label>"
      "<div class=\"row\"><label for=\"custom\">Custom chars:</label></div>"
      "<input id=\"custom\" type=\"text\" value=\"\">"
      "</div>"
      "<h3 class=\"full\">Password</h3>"
      "<input class=\"output full\" type=\"text\" readonly value=\"\">"
      "<div class=\"full muted\">Entropy: 96.7 bits \u2022 Pool: 66 \u2022 Strong</div>"
      "<div class=\"buttons full\"><button>\u26A1 Generate &amp; Copy</button>"
      "<button>Copy</button><button>Clear</button></div>"
      "<div class=\"full muted\">Ready</div>"
      "</div>";
  EXPECT_EQ(webui::write_html(MainView::shape(), frame), expected);
}

TEST(MainView, NamedSlotsAreTheNumbersThePageUses) {
  const MainSlots& s = MAIN_SLOTS;
  using Set = engine::CharacterSet;
  const auto set = [&](Set which) { return s.sets[static_cast<std::size_t>(which)]; };
  const struct {
    ControlSlots control;
    std::size_t shown, event;
  } controls[] = {
      {s.length, 0, 1},
      {set(Set::Digits), 2, 3},
      {set(Set::Lowercase), 4, 5},
      {set(Set::Uppercase), 6, 7},
      {set(Set::Symbols), 8, 9},
      {set(Set::Latin1Supplement), 10, 11},
      {set(Set::EmojiPack), 12, 13},
      {s.exclude_ambiguous, 14, 15},
      {s.custom, 16, 17},
  };
  for (const auto& c : controls) {
    EXPECT_EQ(c.control.shown, c.shown);
    EXPECT_EQ(c.control.event, c.event);
  }
  EXPECT_EQ(s.password_readonly, 18u);
  EXPECT_EQ(s.password, 19u);
  EXPECT_EQ(s.generate, 20u);
  EXPECT_EQ(s.copy, 21u);
  EXPECT_EQ(s.clear, 22u);
  EXPECT_EQ(s.attr_count, 23u);
  EXPECT_EQ(s.readout, 0u);
  EXPECT_EQ(s.status, 1u);
  EXPECT_EQ(s.text_count, 2u);
}

TEST(MainView, EventSlotsAreTheControlsInDocumentOrder) {
  const auto& slots = MainView::shape().attr_slots();
  const struct {
    std::size_t slot;
    const char* name;
  } events[] = {{1, "oninput"},  {3, "onclick"},  {5, "onclick"},  {7, "onclick"},
                {9, "onclick"},  {11, "onclick"}, {13, "onclick"}, {15, "onclick"},
                {17, "oninput"}, {20, "onclick"}, {21, "onclick"}, {22, "onclick"}};
  std::size_t event_count = 0;
  for (const auto& place : slots) event_count += place.attr->kind == webui::AttrKind::Event;
  EXPECT_EQ(event_count, std::size(events));
  for (const auto& e : events) {
    EXPECT_EQ(slots[e.slot].attr->kind, webui::AttrKind::Event) << e.slot;
    EXPECT_EQ(slots[e.slot].attr->name, e.name) << e.slot;
  }
  // The three value slots, the one rewritten on every render.
  for (std::size_t value : {0u, 16u, 19u}) {
    EXPECT_TRUE(slots[value].attr->rewritten_every_render()) << value;
  }
  EXPECT_EQ(slots[16].path, (std::vector<std::size_t>{1, 4, 4}));
  EXPECT_EQ(slots[19].path, (std::vector<std::size_t>{1, 6}));
  EXPECT_EQ(MainView::shape().text_slots()[1].path, (std::vector<std::size_t>{1, 9}));
}

}  // namespace
}  // namespace velmora::ui

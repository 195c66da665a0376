#include "ui/main_view.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/character_sets.hpp"

namespace velmora::ui {
namespace {

// The document and the slot places are the golden files' (tests/golden); this is what they
// cannot show: which name is which slot, and the cells a render creates.

// The cells are made by the first render alone, and every render reads each of them: a write to
// any one renders the view again, so the page follows every cell.
TEST(MainView, EveryRenderReadsTheCellsTheFirstOneMade) {
  MainView view([](std::string_view) { return true; });
  webui::CellStore store;
  const auto render = [&] {
    webui::Frame frame(MainView::shape());
    store.begin_render();
    view.render(store, frame);
    store.end_render();
  };
  render();
  ASSERT_TRUE(view.state().has_value());
  const std::size_t made = store.size();
  const webui::Cell<std::string> first_status = view.state()->status;
  render();
  EXPECT_EQ(store.size(), made) << "a later render made cells";
  EXPECT_TRUE(view.state()->status == first_status);

  const AppState& s = *view.state();
  const auto rewrite = [&](auto cell, const std::string& what) {
    render();
    ASSERT_FALSE(store.dirty());
    cell.set(cell.get());
    EXPECT_TRUE(store.dirty()) << what << " is not read by a render";
  };
  rewrite(s.length, "length");
  for (const engine::BuiltInSet& set : engine::CHARACTER_SETS) {
    rewrite(s.use(set.set), "set " + std::to_string(static_cast<int>(set.set)));
  }
  rewrite(s.exclude_ambiguous, "exclude_ambiguous");
  rewrite(s.custom_chars, "custom_chars");
  rewrite(s.password, "password");
  rewrite(s.status, "status");
}

TEST(MainView, EachNamedControlIsOneElementWithWhatItShowsAndTheEventItSends) {
  const webui::ViewTemplate& shape = MainView::shape();
  ASSERT_TRUE(shape.valid());
  const MainSlots& n = MainView::slots();
  struct Control {
    std::string what;
    ControlSlots control;
    const char* shown;
    const char* event;
  };
  std::vector<Control> controls = {{"length", n.length, "value", "oninput"}};
  for (const engine::BuiltInSet& set : engine::CHARACTER_SETS) {
    controls.push_back({"set " + std::to_string(static_cast<int>(set.set)),
                        n.sets[static_cast<std::size_t>(set.set)], "checked", "onclick"});
  }
  controls.push_back({"exclude", n.exclude_ambiguous, "checked", "onclick"});
  controls.push_back({"custom", n.custom, "value", "oninput"});
  controls.push_back({"password", {n.password, n.password_readonly}, "value", "readonly"});
  std::set<std::size_t> named;
  std::set<std::vector<std::size_t>> elements;
  for (const auto& c : controls) {
    const auto& shown = shape.attr_slots().at(c.control.shown);
    const auto& event = shape.attr_slots().at(c.control.event);
    EXPECT_EQ(shown.attr->name, c.shown) << c.what;
    EXPECT_EQ(event.attr->name, c.event) << c.what;
    EXPECT_EQ(shown.path, event.path) << c.what;
    EXPECT_TRUE(elements.insert(shown.path).second) << c.what << " shares an element";
    named.insert({c.control.shown, c.control.event});
  }
  for (const auto& [what, slot] :
       {std::pair{"generate", n.generate}, {"copy", n.copy}, {"clear", n.clear}}) {
    EXPECT_EQ(shape.attr_slots().at(slot).attr->name, "onclick") << what;
    EXPECT_TRUE(elements.insert(shape.attr_slots().at(slot).path).second) << what;
    named.insert(slot);
  }
  // The password field's copy and cut go to the host; no other field's do.
  EXPECT_EQ(shape.attr_slots().at(n.password_copy).attr->name, "oncopy");
  EXPECT_EQ(shape.attr_slots().at(n.password_copy).path, shape.attr_slots().at(n.password).path);
  named.insert(n.password_copy);
  EXPECT_EQ(named.size(), shape.attr_slots().size()) << "a slot without a name, or two names";
  EXPECT_EQ((std::set<std::size_t>{n.readout, n.status}).size(), shape.text_slots().size());
}

}  // namespace
}  // namespace velmora::ui

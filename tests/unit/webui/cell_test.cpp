#include "webui/cell.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velmora::webui {
namespace {

TEST(Cell, ReadInsideRenderSubscribesAndEveryWriteMarksDirty) {
  CellStore store;
  const Cell<int> n = store.create(1);
  store.begin_render();
  EXPECT_EQ(n.get(), 1);
  store.end_render();
  EXPECT_FALSE(store.dirty());

  EXPECT_TRUE(n.set(1));  // the same value still renders again
  EXPECT_TRUE(store.dirty());
  EXPECT_EQ(n.get(), 1);
}

TEST(Cell, CellsNotReadByTheLastRenderDoNotMarkTheView) {
  CellStore store;
  const Cell<int> read = store.create(1);
  const Cell<int> unread = store.create(2);
  store.begin_render();
  (void)read.get();
  store.end_render();
  unread.set(3);
  EXPECT_FALSE(store.dirty());

  // A read inside an action subscribes nothing either.
  (void)unread.get();
  unread.set(4);
  EXPECT_FALSE(store.dirty());
  read.set(5);
  EXPECT_TRUE(store.dirty());
}

TEST(Cell, ARenderStartsCleanAndCannotWrite) {
  CellStore store;
  const Cell<std::string> s = store.create(std::string("a"));
  store.begin_render();
  (void)s.get();
  store.end_render();
  s.set("b");
  ASSERT_TRUE(store.dirty());

  store.begin_render();
  EXPECT_FALSE(store.dirty());
  EXPECT_FALSE(s.set("written by a render"));
  EXPECT_EQ(s.get(), "b");
  store.end_render();
  EXPECT_FALSE(store.dirty());
}

TEST(Cell, CopiesOfAHandleShareOneValue) {
  CellStore store;
  const Cell<std::string> a = store.create(std::string("x"));
  const Cell<std::string> b = a;
  b.set("y");
  EXPECT_EQ(a.get(), "y");
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == store.create(std::string("y")));
  EXPECT_EQ(store.size(), 2u);
}

}  // namespace
}  // namespace velmora::webui

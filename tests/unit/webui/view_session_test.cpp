#include "webui/view_session.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::webui {
namespace {

using nlohmann::json;

// A field, a button that counts, a button that writes nothing, and the count as text. The two
// buttons ask for `announcement` to be announced.
class CounterView final : public View {
 public:
  static const ViewTemplate& shape() {
    static const ViewTemplate t([] {
      std::vector<TemplateNode> r;
      r.push_back(element(
          "div", {},
          {element("input", {property_slot("value", PageChanges::Yes), on_input()}, {}),
           element("button", {on_click()}, {text("+1")}),
           element("button", {on_click()}, {text("noop")}), element("p", {}, {text_slot()})}));
      return r;
    }());
    return t;
  }

  const ViewTemplate& view_template() const override { return shape(); }

  void render(CellStore& store, Frame& frame) override {
    ++renders;
    if (!name_) {
      name_ = store.create(std::string("start"));
      count_ = store.create(0);
    }
    frame.attrs[0] = name_->get();
    frame.attrs[1] = Handler([n = *name_](std::string_view t) { n.set(std::string(t)); });
    frame.attrs[2] = Handler([this, c = *count_](std::string_view) {
      c.set(c.get() + 1);
      pending_ = announcement;
    });
    frame.attrs[3] = Handler([this](std::string_view) {
      ++noops;
      pending_ = announcement;
      if (during_noop) during_noop();
    });
    frame.texts[0] = std::to_string(count_->get());
  }

  std::string take_announcement() override { return std::exchange(pending_, {}); }

  int renders = 0;
  int noops = 0;
  std::function<void()> during_noop;
  std::string announcement;

 private:
  std::string pending_;
  std::optional<Cell<std::string>> name_;
  std::optional<Cell<int>> count_;
};

// The JSON argument of "window.velmora.<function>(...);".
using Kind = Reply::Kind;

// The payload of a mount or patch reply; the reply's kind must match the function it calls.
json payload(const Reply& reply, const std::string& function) {
  const std::string prefix = "window.velmora." + function + "(";
  EXPECT_EQ(reply.kind, function == "mount" ? Kind::Mount : Kind::Patch) << reply.script.view();
  if (!reply.has_script()) return nullptr;
  const std::string script(reply.script.view());
  EXPECT_EQ(script.rfind(prefix, 0), 0u) << script;
  EXPECT_EQ(script.substr(script.size() - 2), ");");
  return json::parse(script.substr(prefix.size(), script.size() - prefix.size() - 2));
}

struct ViewSessionTest : ::testing::Test {
  ViewSessionTest() {
    auto v = std::make_unique<CounterView>();
    view = v.get();
    session = std::make_unique<ViewSession>(std::move(v));
  }
  CounterView* view;
  std::unique_ptr<ViewSession> session;
};

TEST_F(ViewSessionTest, ReadyMountsTheFirstRenderWithTheSlotPlaces) {
  EXPECT_EQ(session->on_message(R"({"kind":"click","slot":2})").kind, Kind::None);
  EXPECT_EQ(view->renders, 0);  // nothing happens before the page is ready

  const json mount = payload(session->on_message(R"({"kind":"ready"})"), "mount");
  EXPECT_EQ(mount["html"],
            "<div><input value=\"start\"><button>+1</button><button>noop</button><p>0</p></div>");
  EXPECT_EQ(mount["attrs"][0], json({{"path", {0, 0}}, {"name", "value"}, {"kind", "property"}}));
  EXPECT_EQ(mount["attrs"][2], json({{"path", {0, 1}}, {"name", "onclick"}, {"kind", "event"}}));
  EXPECT_EQ(mount["texts"], json::parse(R"([{"path":[0,3]}])"));
}

TEST_F(ViewSessionTest, AnEventThatWritesRendersOnceAndSendsPatches) {
  session->on_message(R"({"kind":"ready"})");
  const json patch = payload(session->on_message(R"({"kind":"click","slot":2})"), "patch");
  EXPECT_EQ(view->renders, 2);
  EXPECT_EQ(patch, json::parse(R"({"attrs":[[0,"start"]],"texts":[[0,"1"]]})"));
}

// A field gets its value whenever it may hold something else, and never the text it holds: a
// big custom text would cost every render its size.
TEST_F(ViewSessionTest, AFieldIsSentOnlyWhenThePageMayHoldSomethingElse) {
  struct Step {
    const char* note;
    std::function<std::string(ViewSession&, CounterView&)> act;  // the message the page sends
    json field;  // what the patch sends to the field, or null for nothing
  };
  const auto page_says = [](const std::string& message) {
    return [message](ViewSession&, CounterView&) { return message; };
  };
  const std::vector<Step> steps = {
      {"the first render after a mount", page_says(R"({"kind":"click","slot":2})"), "start"},
      {"the page holds what was sent", page_says(R"({"kind":"click","slot":2})"), nullptr},
      {"typed: held as typed", page_says(R"({"kind":"input","slot":1,"value":"<b>\"x\"</b>"})"),
       nullptr},
      {"a later render", page_says(R"({"kind":"click","slot":2})"), nullptr},
      {"repaired by the page's encoder",
       page_says(R"({"kind":"input","slot":1,"value":"a\ufffd"})"), "a\xEF\xBF\xBD"},
      {"sent since", page_says(R"({"kind":"click","slot":2})"), nullptr},
      {"repaired by the host", page_says("{\"kind\":\"input\",\"slot\":1,\"value\":\"b\xC0\"}"),
       "b\xEF\xBF\xBD"},
      {"the first render after a reloaded page's mount",
       [](ViewSession& s, CounterView&) {
         s.on_page_lost();
         s.on_message(R"({"kind":"input","slot":1,"value":"unseen"})");
         EXPECT_EQ(payload(s.on_message(R"({"kind":"ready"})"), "mount")["html"],
                   "<div><input value=\"b\xEF\xBF\xBD\"><button>+1</button><button>noop</button>"
                   "<p>4</p></div>");
         return R"({"kind":"click","slot":2})";
       },
       "b\xEF\xBF\xBD"},
      {"sent since", page_says(R"({"kind":"click","slot":2})"), nullptr},
      {"typed while a handler ran: unseen",
       [](ViewSession& s, CounterView& v) {
         v.during_noop = [&s] { s.on_message(R"({"kind":"input","slot":1,"value":"lost"})"); };
         s.on_message(R"({"kind":"click","slot":3})");
         v.during_noop = nullptr;
         return R"({"kind":"click","slot":2})";
       },
       "b\xEF\xBF\xBD"},
      {"sent since", page_says(R"({"kind":"click","slot":2})"), nullptr},
  };
  session->on_message(R"({"kind":"ready"})");
  for (const Step& step : steps) {
    const json patch = payload(session->on_message(step.act(*session, *view)), "patch");
    const json expected = step.field.is_null() ? json::array() : json::array({{0, step.field}});
    EXPECT_EQ(patch["attrs"], expected) << step.note;
  }
}

TEST_F(ViewSessionTest, APatchNamesTheNumberedEventItAnswers) {
  session->on_message(R"({"kind":"ready"})");
  const json clicked =
      payload(session->on_message(R"({"kind":"click","slot":2,"seq":41})"), "patch");
  EXPECT_EQ(clicked["seq"], 41);
  const json typed =
      payload(session->on_message(R"({"kind":"input","slot":1,"value":"y","seq":42})"), "patch");
  EXPECT_EQ(typed["seq"], 42);
}

TEST_F(ViewSessionTest, AnEventThatWritesNothingRendersNothing) {
  session->on_message(R"({"kind":"ready"})");
  EXPECT_EQ(session->on_message(R"({"kind":"click","slot":3})").kind, Kind::None);
  EXPECT_EQ(view->noops, 1);
  EXPECT_EQ(view->renders, 1);
}

// The host speaks it once the patch has run, and also after an action that changed nothing on
// screen; a handler that asks for nothing gets nothing, whatever an earlier one asked.
TEST_F(ViewSessionTest, AHandlersAnnouncementComesWithItsReplyOnce) {
  session->on_message(R"({"kind":"ready"})");
  view->announcement = "counted";
  const Reply counted = session->on_message(R"({"kind":"click","slot":2})");
  EXPECT_EQ(counted.kind, Kind::Patch);
  EXPECT_EQ(counted.announcement, "counted");
  const Reply unchanged = session->on_message(R"({"kind":"click","slot":3})");
  EXPECT_EQ(unchanged.kind, Kind::None);
  EXPECT_EQ(unchanged.announcement, "counted");
  EXPECT_EQ(session->on_message(R"({"kind":"input","slot":1,"value":"x"})").announcement, "");
  view->announcement.clear();
  EXPECT_EQ(session->on_message(R"({"kind":"click","slot":2})").announcement, "");
}

TEST_F(ViewSessionTest, AMessageArrivingWhileAHandlerRunsIsDropped) {
  session->on_message(R"({"kind":"ready"})");
  Reply nested{Kind::Patch, "not called"};
  view->during_noop = [&] { nested = session->on_message(R"({"kind":"click","slot":2})"); };
  EXPECT_EQ(session->on_message(R"({"kind":"click","slot":3})").kind, Kind::None);
  EXPECT_EQ(nested.kind, Kind::None);
  EXPECT_EQ(view->renders, 1);
  view->during_noop = nullptr;
  EXPECT_EQ(payload(session->on_message(R"({"kind":"click","slot":2})"), "patch")["texts"],
            json::parse(R"([[0,"1"]])"));
}

struct IgnoredMessage {
  const char* name;
  const char* text;
};

void PrintTo(const IgnoredMessage& c, std::ostream* os) {
  *os << c.name;
}

struct MessagesForNoMatchingHandler : ViewSessionTest,
                                      ::testing::WithParamInterface<IgnoredMessage> {};

TEST_P(MessagesForNoMatchingHandler, ChangeNothing) {
  session->on_message(R"({"kind":"ready"})");
  const Reply reply = session->on_message(GetParam().text);
  EXPECT_EQ(reply.kind, Kind::None);
  EXPECT_EQ(reply.script.view(), "");
  EXPECT_EQ(view->renders, 1);
  // The state is untouched: the next count is 1.
  EXPECT_EQ(payload(session->on_message(R"({"kind":"click","slot":2})"), "patch")["texts"],
            json::parse(R"([[0,"1"]])"));
}

INSTANTIATE_TEST_SUITE_P(
    ViewSessionTest, MessagesForNoMatchingHandler,
    ::testing::Values(
        IgnoredMessage{"ValueSlotClicked", R"({"kind":"click","slot":0})"},
        IgnoredMessage{"InputSlotClicked", R"({"kind":"click","slot":1})"},
        IgnoredMessage{"ClickSlotTypedInto", R"({"kind":"input","slot":2,"value":"x"})"},
        IgnoredMessage{"BeyondTheSlots", R"({"kind":"click","slot":4})"},
        IgnoredMessage{"FarBeyondTheSlots", R"({"kind":"click","slot":99999999999999})"},
        IgnoredMessage{"InputWithoutValue", R"({"kind":"input","slot":1})"},
        IgnoredMessage{"UnclosedObject", "{\"kind\":\"click\",\"slot\":2"},
        IgnoredMessage{"NotUtf8", "\xFF"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ViewSessionTest, ASecondReadyMountsTheCurrentStateWithTheSameCells) {
  session->on_message(R"({"kind":"ready"})");
  session->on_message(R"({"kind":"click","slot":2})");
  session->on_message(R"({"kind":"input","slot":1,"value":"\u00e9"})");
  const json mount = payload(session->on_message(R"({"kind":"ready"})"), "mount");
  EXPECT_EQ(
      mount["html"],
      "<div><input value=\"\xC3\xA9\"><button>+1</button><button>noop</button><p>1</p></div>");
}

TEST_F(ViewSessionTest, ScriptsAreAsciiWithInvalidUtf8Replaced) {
  session->on_message(R"({"kind":"ready"})");
  const Reply reply = session->on_message(
      "{\"kind\":\"input\",\"slot\":1,\"value\":\"\xE2\x80\xA8\xF0\x9F\x98\x80\xC0\"}");
  ASSERT_EQ(reply.kind, Kind::Patch);
  for (char c : reply.script) ASSERT_TRUE(c > 0 && c < 0x7F) << reply.script.view();
  EXPECT_EQ(payload(reply, "patch")["attrs"][0][1], "\xE2\x80\xA8\xF0\x9F\x98\x80\xEF\xBF\xBD");
}

// The page's reports on its mount reach the host as what they are, before and after the mount,
// and leave the view alone.
TEST_F(ViewSessionTest, ThePagesReportsOnItsMountPassThrough) {
  EXPECT_EQ(session->on_message(R"({"kind":"painted"})").kind, Kind::Painted);
  session->on_message(R"({"kind":"ready"})");
  EXPECT_EQ(session->on_message(R"({"kind":"painted"})").kind, Kind::Painted);
  EXPECT_EQ(session->on_message(R"({"kind":"mount-failed"})").kind, Kind::MountFailed);
  EXPECT_EQ(view->renders, 1);
}

}  // namespace
}  // namespace velmora::webui

// The host core against a fake host: every state meets every event, and what the core asks of
// the host, what the user is told and the exit status follow. Time is the fake's: a bound
// passes when the test says so.
#include "host/host_core.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "row_name.hpp"

namespace velmora::host {
namespace {

using namespace std::chrono_literals;
using Kind = webui::Reply::Kind;

const char* bound_name(Bound bound) {
  switch (bound) {
    case Bound::Ready:
      return "ready";
    case Bound::Painted:
      return "painted";
    case Bound::Creation:
      return "creation";
    case Bound::Unresponsive:
      return "unresponsive";
    case Bound::SessionEnd:
      return "session end";
    case Bound::Protection:
      return "protection";
  }
  return "?";
}

// Records every step as a word; `picture` says whether this host has a first-frame picture.
class FakeSteps final : public HostSteps {
 public:
  explicit FakeSteps(bool picture = false) : picture_(picture) {}

  bool create_window() override {
    calls.push_back("create");
    return window_opens;
  }
  bool awaits_protection() const override { return protection; }
  void load_start_document() override { calls.push_back("load"); }
  void run_script(Kind kind, std::string_view script) override {
    calls.push_back(std::string(kind == Kind::Mount ? "mount " : "patch ") + std::string(script));
  }
  void announce(std::string_view text) override {
    calls.push_back("announce " + std::string(text));
  }
  bool take_picture() override {
    calls.push_back("picture");
    return picture_;
  }
  void show() override { calls.push_back("show"); }
  void drop_picture() override { calls.push_back("uncover"); }
  void recover(Recovery recovery) override {
    constexpr const char* NAMES[] = {"reload", "new web view", "new runtime"};
    calls.push_back(std::string("recover ") + NAMES[static_cast<int>(recovery)]);
  }
  void end_web_process() override { calls.push_back("end web process"); }
  void tell_user(const FailureText& text) override {
    calls.push_back("tell");
    told.push_back(text.summary);
  }
  void quit() override { calls.push_back("quit"); }
  void arm(Bound bound, std::chrono::milliseconds wait) override {
    calls.push_back(std::string("arm ") + bound_name(bound) + " " + std::to_string(wait.count()));
  }
  void disarm(Bound bound) override { calls.push_back(std::string("disarm ") + bound_name(bound)); }
  void open_externally(std::string_view url) override {
    calls.push_back("browser " + std::string(url));
  }
  void log(LogLevel, std::string_view message) override { logged.emplace_back(message); }

  std::vector<std::string> take() { return std::exchange(calls, {}); }

  bool window_opens = true;
  bool protection = false;  // a host that waits for the word on each page's web process
  std::vector<std::string> calls;
  std::vector<std::string> told;
  std::vector<std::string> logged;

 private:
  bool picture_;
};

// A session that answers each message with the kind of reply its text names.
class ScriptedSession final : public webui::Session {
 public:
  webui::Reply on_message(std::string_view text) override {
    if (text == "ready") return {Kind::Mount, "M"};
    if (text == "event") return {Kind::Patch, "P"};
    // An action that asks for its outcome to be spoken, with or without a change on screen.
    if (text == "action") return {Kind::Patch, "P", "Done"};
    if (text == "unchanged-action") return {Kind::None, {}, "Done"};
    if (text == "painted") return {Kind::Painted, {}};
    if (text == "mount-failed") return {Kind::MountFailed, {}};
    return {};
  }
  void on_page_lost() override { ++pages_lost; }
  int pages_lost = 0;
};

constexpr StartBounds BOUNDS{.creation = 9000ms,
                             .ready = 5000ms,
                             .painted = 700ms,
                             .unresponsive = 4000ms,
                             .protection = 300ms};

struct Fixture {
  explicit Fixture(bool picture)
      : steps(picture), core(steps, session, "DOC", BOUNDS, [this] { return now; }) {}
  FakeSteps steps;
  ScriptedSession session;
  std::chrono::steady_clock::time_point now{};
  HostCore core;
};

// The ways a start can stand when the next event comes.
enum class Stand { Creating, Loading, MountSent, Picturing, Covered, Shown, Closed, Failed };

const char* stand_name(Stand stand) {
  constexpr const char* NAMES[] = {"Creating", "Loading", "MountSent", "Picturing",
                                   "Covered",  "Shown",   "Closed",    "Failed"};
  return NAMES[static_cast<int>(stand)];
}

void reach(Fixture& f, Stand stand) {
  f.core.start();
  if (stand != Stand::Creating) f.core.on_navigating();
  if (stand == Stand::Closed) f.core.on_closed();
  if (stand == Stand::Failed) f.core.on_web_process_gone();
  if (stand >= Stand::MountSent && stand <= Stand::Shown) f.core.on_page_message("ready");
  if (stand >= Stand::Picturing && stand <= Stand::Shown) f.core.on_mount_ran(false);
  if (stand >= Stand::Covered && stand <= Stand::Shown) f.core.on_picture(true);
  if (stand == Stand::Shown) f.core.on_page_message("painted");
  f.steps.take();
}

enum class Event {
  Ready,
  Patch,
  MountRan,
  Picture,
  Painted,
  ReadyBound,
  PaintedBound,
  Close,
  ProcessGone,
  LoadFailed,
  MountFailed,
  Navigating,
  CreationBound,
  SessionEndBound,
};

const char* event_name(Event event) {
  constexpr const char* NAMES[] = {"Ready",         "Patch",          "MountRan",     "Picture",
                                   "Painted",       "ReadyBound",     "PaintedBound", "Close",
                                   "ProcessGone",   "LoadFailed",     "MountFailed",  "Navigating",
                                   "CreationBound", "SessionEndBound"};
  return NAMES[static_cast<int>(event)];
}

void apply(HostCore& core, Event event) {
  switch (event) {
    case Event::Ready:
      return core.on_page_message("ready");
    case Event::Patch:
      return core.on_page_message("event");
    case Event::MountRan:
      return core.on_mount_ran(false);
    case Event::Picture:
      return core.on_picture(true);
    case Event::Painted:
      return core.on_page_message("painted");
    case Event::ReadyBound:
      return core.on_bound_passed(Bound::Ready);
    case Event::PaintedBound:
      return core.on_bound_passed(Bound::Painted);
    case Event::Close:
      return core.on_closed();
    case Event::ProcessGone:
      return core.on_web_process_gone();
    case Event::LoadFailed:
      return core.on_load_failed("refused");
    case Event::MountFailed:
      return core.on_page_message("mount-failed");
    case Event::Navigating:
      return core.on_navigating();
    case Event::CreationBound:
      return core.on_bound_passed(Bound::Creation);
    case Event::SessionEndBound:
      return core.on_bound_passed(Bound::SessionEnd);
  }
}

struct Case {
  Stand stand;
  Event event;
  std::vector<std::string> calls;  // what the core asks of the host, in order
  HostState state;                 // where it stands afterwards
  std::string told;                // what the user was told, if anything
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << stand_name(c.stand) << " meets " << event_name(c.event);
}

const std::vector<std::string> FAILS = {"tell",           "disarm creation",     "disarm ready",
                                        "disarm painted", "disarm unresponsive", "quit"};
const std::vector<std::string> ENDS = {"disarm creation", "disarm ready", "disarm painted",
                                       "disarm unresponsive", "quit"};
const std::vector<std::string> RELOADS = {"disarm unresponsive", "arm ready 5000",
                                          "recover reload"};
const std::vector<std::string> NOTHING = {};

const Case CASES[] = {
    // Creating: the web view is being created; a first start may take many seconds.
    {Stand::Creating,
     Event::Navigating,
     {"disarm creation", "arm ready 5000"},
     HostState::Loading,
     ""},
    {Stand::Creating, Event::CreationBound, FAILS, HostState::Failed,
     "the web view could not start: the web view was not created in 9 s"},
    {Stand::Creating, Event::Close, ENDS, HostState::Closed, ""},
    {Stand::Creating, Event::ProcessGone, FAILS, HostState::Failed,
     "the web view could not start: its process stopped"},
    // Loading: the page is on its way.
    {Stand::Loading, Event::Navigating, NOTHING, HostState::Loading, ""},
    {Stand::Loading, Event::CreationBound, NOTHING, HostState::Loading, ""},
    {Stand::Loading,
     Event::Ready,
     {"disarm ready", "arm painted 700", "mount M"},
     HostState::MountSent,
     ""},
    {Stand::Loading, Event::Patch, {"patch P"}, HostState::Loading, ""},
    {Stand::Loading, Event::MountRan, NOTHING, HostState::Loading, ""},
    {Stand::Loading, Event::Picture, NOTHING, HostState::Loading, ""},
    {Stand::Loading, Event::Painted, NOTHING, HostState::Loading, ""},
    {Stand::Loading, Event::ReadyBound, FAILS, HostState::Failed,
     "the main view could not be loaded: no ready message in 5 s"},
    {Stand::Loading, Event::PaintedBound, NOTHING, HostState::Loading, ""},
    {Stand::Loading, Event::Close, ENDS, HostState::Closed, ""},
    {Stand::Loading, Event::ProcessGone, FAILS, HostState::Failed,
     "the web view could not start: its process stopped"},
    {Stand::Loading, Event::LoadFailed, FAILS, HostState::Failed,
     "the main view could not be loaded: refused"},
    {Stand::Loading, Event::MountFailed, FAILS, HostState::Failed,
     "the main view could not be rendered"},
    // The mount went out; the window is hidden and waits for the page.
    {Stand::MountSent, Event::Ready, {"mount M"}, HostState::MountSent, ""},
    {Stand::MountSent, Event::Patch, {"patch P"}, HostState::MountSent, ""},
    {Stand::MountSent, Event::MountRan, {"picture"}, HostState::MountSent, ""},
    {Stand::MountSent, Event::Picture, {"show", "arm painted 700"}, HostState::Shown, ""},
    {Stand::MountSent, Event::Painted, {"show", "disarm painted", "uncover"}, HostState::Shown, ""},
    {Stand::MountSent, Event::ReadyBound, NOTHING, HostState::MountSent, ""},
    {Stand::MountSent, Event::PaintedBound, {"show"}, HostState::Shown, ""},
    {Stand::MountSent, Event::Close, ENDS, HostState::Closed, ""},
    {Stand::MountSent, Event::ProcessGone, FAILS, HostState::Failed,
     "the web view could not start: its process stopped"},
    {Stand::MountSent, Event::LoadFailed, NOTHING, HostState::MountSent, ""},
    {Stand::MountSent, Event::MountFailed, FAILS, HostState::Failed,
     "the main view could not be rendered"},
    // The picture is being taken.
    {Stand::Picturing, Event::MountRan, NOTHING, HostState::MountSent, ""},
    {Stand::Picturing, Event::Picture, {"show", "arm painted 700"}, HostState::Shown, ""},
    {Stand::Picturing, Event::PaintedBound, {"show"}, HostState::Shown, ""},
    {Stand::Picturing, Event::Close, ENDS, HostState::Closed, ""},
    // Shown under the picture, waiting for the page's own frames.
    {Stand::Covered, Event::Ready, {"mount M"}, HostState::Shown, ""},
    {Stand::Covered, Event::Patch, {"patch P"}, HostState::Shown, ""},
    {Stand::Covered, Event::MountRan, NOTHING, HostState::Shown, ""},
    {Stand::Covered, Event::Picture, NOTHING, HostState::Shown, ""},
    {Stand::Covered, Event::Painted, {"disarm painted", "uncover"}, HostState::Shown, ""},
    {Stand::Covered, Event::ReadyBound, NOTHING, HostState::Shown, ""},
    {Stand::Covered, Event::PaintedBound, {"uncover"}, HostState::Shown, ""},
    {Stand::Covered, Event::Close, ENDS, HostState::Closed, ""},
    {Stand::Covered, Event::ProcessGone, RELOADS, HostState::Shown, ""},
    {Stand::Covered, Event::LoadFailed, NOTHING, HostState::Shown, ""},
    // Shown, and the page has painted.
    {Stand::Shown, Event::Patch, {"patch P"}, HostState::Shown, ""},
    {Stand::Shown, Event::Painted, {"disarm painted", "uncover"}, HostState::Shown, ""},
    {Stand::Shown, Event::PaintedBound, NOTHING, HostState::Shown, ""},
    {Stand::Shown, Event::CreationBound, NOTHING, HostState::Shown, ""},
    {Stand::Shown, Event::Navigating, NOTHING, HostState::Shown, ""},
    {Stand::Shown, Event::Close, ENDS, HostState::Closed, ""},
    {Stand::Shown, Event::ProcessGone, RELOADS, HostState::Shown, ""},
    {Stand::Shown, Event::MountFailed, FAILS, HostState::Failed,
     "the main view could not be rendered"},
    // Ended: nothing reaches the host any more.
    {Stand::Closed, Event::Ready, NOTHING, HostState::Closed, ""},
    {Stand::Closed, Event::Patch, NOTHING, HostState::Closed, ""},
    {Stand::Closed, Event::Picture, NOTHING, HostState::Closed, ""},
    {Stand::Closed, Event::Painted, NOTHING, HostState::Closed, ""},
    {Stand::Closed, Event::ReadyBound, NOTHING, HostState::Closed, ""},
    {Stand::Closed, Event::PaintedBound, NOTHING, HostState::Closed, ""},
    {Stand::Closed, Event::Close, NOTHING, HostState::Closed, ""},
    {Stand::Closed, Event::ProcessGone, NOTHING, HostState::Closed, ""},
    {Stand::Closed, Event::MountFailed, NOTHING, HostState::Closed, ""},
    {Stand::Failed, Event::Ready, NOTHING, HostState::Failed, ""},
    {Stand::Failed, Event::ReadyBound, NOTHING, HostState::Failed, ""},
    {Stand::Failed, Event::Close, NOTHING, HostState::Failed, ""},
    {Stand::Failed, Event::ProcessGone, NOTHING, HostState::Failed, ""},
};

// Each row is a test of its own, named for its state and event ("Loading_ReadyBound").
class HostCoreStep : public ::testing::TestWithParam<Case> {};

TEST_P(HostCoreStep, AsksTheHostWhatTheTableSaysAndEndsWhereItSays) {
  const Case& c = GetParam();
  Fixture f(/*picture=*/true);
  reach(f, c.stand);
  f.steps.told.clear();
  apply(f.core, c.event);
  EXPECT_EQ(f.steps.take(), c.calls);
  EXPECT_EQ(f.core.state(), c.state);
  EXPECT_EQ(f.core.exit_status(), c.state == HostState::Failed ? 1 : 0);
  if (c.told.empty()) {
    EXPECT_TRUE(f.steps.told.empty()) << f.steps.told.front();
  } else {
    EXPECT_EQ(f.steps.told, std::vector<std::string>{c.told});
  }
}

INSTANTIATE_TEST_SUITE_P(EachStateMeetsEachEvent, HostCoreStep, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& row) {
                           return std::string(stand_name(row.param.stand)) + "_" +
                                  event_name(row.param.event);
                         });

// The announcement follows the patch, so that what is spoken is on screen; an action that
// changed nothing on screen is spoken too, and nothing once the host has ended.
struct AnnouncementCase {
  Stand stand;
  const char* message;
  std::vector<std::string> calls;
};

std::string announcement_case_name(const AnnouncementCase& c) {
  return velmora::testing::test_name_of(std::string(stand_name(c.stand)) + " " + c.message);
}

void PrintTo(const AnnouncementCase& c, std::ostream* out) {
  *out << announcement_case_name(c);
}

class AnActionsAnnouncement : public ::testing::TestWithParam<AnnouncementCase> {};

TEST_P(AnActionsAnnouncement, IsSpokenAfterItsPatch) {
  const AnnouncementCase& c = GetParam();
  Fixture f(/*picture=*/true);
  reach(f, c.stand);
  f.core.on_page_message(c.message);
  EXPECT_EQ(f.steps.take(), c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    HostCore, AnActionsAnnouncement,
    ::testing::Values(AnnouncementCase{Stand::Shown, "action", {"patch P", "announce Done"}},
                      AnnouncementCase{Stand::Shown, "unchanged-action", {"announce Done"}},
                      AnnouncementCase{Stand::Shown, "event", {"patch P"}},
                      AnnouncementCase{Stand::Covered, "action", {"patch P", "announce Done"}},
                      AnnouncementCase{Stand::Closed, "action", {}},
                      AnnouncementCase{Stand::Failed, "unchanged-action", {}}),
    [](const ::testing::TestParamInfo<AnnouncementCase>& row) {
      return announcement_case_name(row.param);
    });

// The web view's creation and the page each have a bound of their own: a first start that
// creates the profile may take longer than the page is allowed.
TEST(HostCore, AStartCreatesTheWebViewAndThenWaitsForThePageEachWithItsOwnBound) {
  Fixture f(false);
  f.core.start();
  EXPECT_EQ(f.steps.take(), (std::vector<std::string>{"create", "arm creation 9000", "load"}));
  EXPECT_EQ(f.core.state(), HostState::Loading);
  f.core.on_navigating();
  EXPECT_EQ(f.steps.take(), (std::vector<std::string>{"disarm creation", "arm ready 5000"}));
  f.core.on_bound_passed(Bound::Ready);
  EXPECT_EQ(f.steps.told,
            std::vector<std::string>{"the main view could not be loaded: no ready message in 5 s"});
}

// From the session's end on, the web view's processes die first; the program goes quietly.
TEST(HostCore, AFailureWhileTheSessionEndsClosesWithoutAWordAndStatusZero) {
  {
    Fixture f(true);
    reach(f, Stand::Loading);
    f.core.on_session_ending(true);
    f.core.on_web_process_gone("exited");
    EXPECT_EQ(f.steps.take(), ENDS);
    EXPECT_TRUE(f.steps.told.empty());
    EXPECT_EQ(f.core.state(), HostState::Closed);
    EXPECT_EQ(f.core.exit_status(), 0);
    EXPECT_EQ(f.steps.logged.size(), 1u);
  }
  // A shown page that loses its process waits, without a word, for the session to end: the
  // window closed by the end, or the bound passed; anything else failing meanwhile (a new
  // browser process refused) ends it at once.
  std::vector<std::string> ends_waiting = ENDS;
  ends_waiting.insert(ends_waiting.end() - 1, "disarm session end");
  for (const Event end : {Event::Close, Event::SessionEndBound, Event::MountFailed}) {
    SCOPED_TRACE(event_name(end));
    Fixture f(true);
    reach(f, Stand::Shown);
    f.core.on_session_ending(true);
    f.core.on_web_process_gone("exited", Recovery::NewRuntime);
    f.core.on_web_process_gone("exited", Recovery::Reload);
    EXPECT_EQ(f.steps.take(), std::vector<std::string>{"arm session end 30000"});
    EXPECT_EQ(f.core.state(), HostState::Shown);
    apply(f.core, end);
    EXPECT_EQ(f.steps.take(), ends_waiting);
    EXPECT_TRUE(f.steps.told.empty());
    EXPECT_EQ(f.core.state(), HostState::Closed);
    EXPECT_EQ(f.core.exit_status(), 0);
  }
  // Cancelled after the processes went: the page comes back with the state, the way the
  // worst loss needs, and the loss counts for nothing: a crash a moment later is brought back.
  {
    Fixture f(true);
    reach(f, Stand::Shown);
    f.core.on_session_ending(true);
    f.core.on_web_process_gone("exited", Recovery::Reload);
    f.core.on_web_process_gone("exited", Recovery::NewRuntime);
    f.steps.take();
    f.core.on_session_ending(false);
    EXPECT_EQ(f.steps.take(),
              (std::vector<std::string>{"disarm session end", "disarm unresponsive",
                                        "arm creation 9000", "recover new runtime"}));
    EXPECT_EQ(f.session.pages_lost, 1);
    f.core.on_navigating();
    f.core.on_page_message("ready");
    f.now += 5s;
    f.core.on_web_process_gone("crashed");
    EXPECT_EQ(f.steps.take().back(), "recover reload");
    EXPECT_TRUE(f.steps.told.empty());
    f.core.on_bound_passed(Bound::SessionEnd);  // disarmed; a late one changes nothing
    EXPECT_EQ(f.core.state(), HostState::Shown);
  }
  // A logoff that another program cancelled: the window goes on as before.
  Fixture f(true);
  reach(f, Stand::Shown);
  f.core.on_session_ending(true);
  f.core.on_session_ending(false);
  f.core.on_web_process_gone();
  EXPECT_EQ(f.steps.take(), RELOADS);
  f.core.on_bound_passed(Bound::Ready);
  EXPECT_EQ(f.steps.told,
            std::vector<std::string>{"the main view could not be loaded: no ready message in 5 s"});
  EXPECT_EQ(f.core.exit_status(), 1);
}

TEST(HostCore, AWindowTheSystemRefusesIsAFailureWithoutLoading) {
  Fixture f(false);
  f.steps.window_opens = false;
  f.core.start();
  EXPECT_EQ(f.steps.take(),
            (std::vector<std::string>{"create", "tell", "disarm creation", "disarm ready",
                                      "disarm painted", "disarm unresponsive", "quit"}));
  EXPECT_EQ(f.steps.told, std::vector<std::string>{"the window could not be opened"});
  EXPECT_EQ(f.core.exit_status(), 1);
}

// A host without a picture (WebView2) shows the window on the painted report alone.
TEST(HostCore, WithoutAPictureThePaintedReportShowsTheWindow) {
  Fixture f(false);
  f.core.start();
  f.core.on_page_message("ready");
  f.core.on_mount_ran(false);  // such a host may not report it at all
  EXPECT_EQ(f.core.state(), HostState::MountSent);
  f.steps.take();
  f.core.on_page_message("painted");
  EXPECT_EQ(f.steps.take(), (std::vector<std::string>{"show", "disarm painted", "uncover"}));
  EXPECT_TRUE(f.steps.logged.empty());
}

// A painted report before the picture: the window needs no picture, and one that comes late is
// not used.
TEST(HostCore, APaintedReportBeforeThePictureShowsTheWindowOnce) {
  Fixture f(true);
  f.core.start();
  f.core.on_page_message("ready");
  f.core.on_mount_ran(false);
  f.core.on_page_message("painted");
  f.steps.take();
  f.core.on_picture(true);
  f.core.on_bound_passed(Bound::Painted);
  EXPECT_EQ(f.steps.take(), NOTHING);
}

// The bound shows the window while the picture is still being taken (a loaded machine): the
// late picture is not used, so no later bound speaks of taking it away.
TEST(HostCore, AWindowShownByTheBoundBeforeThePictureWritesOneLine) {
  Fixture f(true);
  reach(f, Stand::Picturing);
  f.core.on_bound_passed(Bound::Painted);
  f.core.on_picture(true);
  f.core.on_bound_passed(Bound::Painted);
  EXPECT_EQ(f.steps.take(), (std::vector<std::string>{"show"}));
  ASSERT_EQ(f.steps.logged.size(), 1U);
  EXPECT_NE(f.steps.logged[0].find("the window is shown"), std::string::npos);
}

// Every plan B leaves one line in the host's log; a normal start leaves none.
TEST(HostCore, EachPlanBWritesOneDiagnosticLine) {
  {
    Fixture f(true);
    reach(f, Stand::Shown);
    EXPECT_TRUE(f.steps.logged.empty());
  }
  const struct {
    Stand stand;
    Event event;
    const char* line;
  } plans[] = {
      {Stand::Loading, Event::ReadyBound, "the main view could not be loaded: no ready message"},
      {Stand::MountSent, Event::PaintedBound, "the window is shown: the page reported no painted"},
      {Stand::Covered, Event::PaintedBound, "the view reported no painted frame"},
      {Stand::Loading, Event::Close, "closed before it was shown"},
      {Stand::Shown, Event::ProcessGone, "the web view's process stopped"},
  };
  for (const auto& plan : plans) {
    Fixture f(true);
    reach(f, plan.stand);
    f.steps.logged.clear();
    apply(f.core, plan.event);
    ASSERT_EQ(f.steps.logged.size(), 1u) << plan.line;
    EXPECT_EQ(f.steps.logged[0].rfind(plan.line, 0), 0u) << f.steps.logged[0];
  }
  Fixture f(true);
  reach(f, Stand::MountSent);
  f.core.on_mount_ran(false);
  f.core.on_picture(false);
  EXPECT_EQ(f.steps.logged, std::vector<std::string>{"the window is shown: without a picture of "
                                                     "the page"});
}

// Once shown, a lost web process costs the user nothing: the page loads again and its "ready"
// gets the whole current state; what the old page still sends is not answered. A second loss
// within a minute ends the program.
TEST(HostCore, AWebProcessLostOnceShownIsBroughtBackOnceAMinute) {
  Fixture f(true);
  reach(f, Stand::Shown);
  f.core.on_web_process_gone("crashed");
  EXPECT_EQ(f.steps.take(), RELOADS);
  EXPECT_EQ(f.session.pages_lost, 1);
  EXPECT_EQ(f.steps.logged,
            std::vector<std::string>{"the web view's process stopped: crashed; the page is "
                                     "loaded again with the current state"});
  f.now += 250ms;
  f.core.on_page_message("ready");
  EXPECT_EQ(f.steps.take(),
            (std::vector<std::string>{"disarm creation", "disarm ready", "mount M"}));
  EXPECT_EQ(f.steps.logged.back(), "the page is back, 250 ms after its web process was lost");
  EXPECT_EQ(f.core.state(), HostState::Shown);
  f.core.on_bound_passed(Bound::Ready);  // disarmed; a late one changes nothing
  EXPECT_EQ(f.core.state(), HostState::Shown);

  f.now += 61s;
  f.core.on_web_process_gone({}, Recovery::NewRuntime);
  EXPECT_EQ(f.steps.take(), (std::vector<std::string>{"disarm unresponsive", "arm creation 9000",
                                                      "recover new runtime"}));
  f.core.on_navigating();
  EXPECT_EQ(f.steps.take(), (std::vector<std::string>{"disarm creation", "arm ready 5000"}));
  f.core.on_page_message("ready");
  f.steps.take();

  f.now += 59s;
  f.core.on_web_process_gone();
  EXPECT_EQ(f.steps.take(), FAILS);
  EXPECT_EQ(f.steps.told, std::vector<std::string>{"the web view's process stopped"});
  EXPECT_EQ(f.core.exit_status(), 1);
}

// Where the host waits for the word that the page's web process is protected, nothing of the
// page is answered before it: the messages wait and go through, in order, once it comes, on a
// start and again for the page brought back after a loss. Without it (a no, or nothing within
// the bound) the start fails with the reason, and so does the page brought back.
TEST(HostCore, APageIsMountedOnlyInAWebProcessVouchedFor) {
  const auto protected_start = [](Fixture& f) {
    f.steps.protection = true;
    f.core.start();
    f.core.on_navigating();
    f.steps.take();
  };
  {
    Fixture f(true);
    protected_start(f);
    f.core.on_page_message("ready");
    f.core.on_page_message("event");
    EXPECT_EQ(f.steps.take(), std::vector<std::string>{"arm protection 300"});
    EXPECT_EQ(f.core.state(), HostState::Loading);
    f.core.on_protection(true);
    EXPECT_EQ(f.steps.take(), (std::vector<std::string>{"disarm protection", "disarm ready",
                                                        "arm painted 700", "mount M", "patch P"}));
    f.core.on_bound_passed(Bound::Protection);  // disarmed; a late one changes nothing
    EXPECT_EQ(f.core.state(), HostState::MountSent);
  }
  {
    Fixture f(true);  // the word before the page is ready: nothing waits
    protected_start(f);
    f.core.on_protection(true);
    f.core.on_page_message("ready");
    EXPECT_EQ(f.steps.take(),
              (std::vector<std::string>{"disarm ready", "arm painted 700", "mount M"}));
  }
  const struct {
    const char* name;
    std::function<void(HostCore&)> event;
    const char* told;
  } failures[] = {
      {"a no", [](HostCore& core) { core.on_protection(false, "its extension is missing"); },
       "the web view's protection did not load: its extension is missing"},
      {"no word", [](HostCore& core) { core.on_bound_passed(Bound::Protection); },
       "the web view's protection did not load: its web process did not answer in 0.3 s"},
  };
  for (const auto& c : failures) {
    SCOPED_TRACE(c.name);
    Fixture start(true);
    protected_start(start);
    start.core.on_page_message("ready");
    c.event(start.core);
    EXPECT_EQ(start.steps.told, std::vector<std::string>{c.told});
    EXPECT_EQ(start.core.exit_status(), 1);
    EXPECT_EQ(std::count(start.steps.calls.begin(), start.steps.calls.end(), "mount M"), 0);

    Fixture back(true);
    protected_start(back);
    back.core.on_protection(true);
    back.core.on_page_message("ready");
    back.core.on_mount_ran(false);
    back.core.on_picture(true);
    back.core.on_page_message("painted");
    back.core.on_web_process_gone("crashed");
    back.core.on_navigating();
    back.steps.take();
    back.core.on_page_message("ready");
    EXPECT_EQ(back.steps.take(), std::vector<std::string>{"arm protection 300"});
    c.event(back.core);
    EXPECT_EQ(back.steps.told, std::vector<std::string>{c.told});
    EXPECT_EQ(back.core.exit_status(), 1);
    EXPECT_EQ(std::count(back.steps.calls.begin(), back.steps.calls.end(), "mount M"), 0);
  }
}

// A page that does not come back in time, or whose web process goes again on the way, ends the
// program with the reason.
struct FailedRecoveryCase {
  const char* name;
  Recovery recovery;
  Event event;
  const char* told;
};

void PrintTo(const FailedRecoveryCase& c, std::ostream* out) {
  *out << velmora::testing::test_name_of(c.name);
}

class ARecoveryThatFails : public ::testing::TestWithParam<FailedRecoveryCase> {};

TEST_P(ARecoveryThatFails, IsTold) {
  const FailedRecoveryCase& c = GetParam();
  Fixture f(true);
  reach(f, Stand::Shown);
  f.core.on_web_process_gone({}, c.recovery);
  f.now += 120s;
  apply(f.core, c.event);
  EXPECT_EQ(f.steps.told, std::vector<std::string>{c.told});
  EXPECT_EQ(f.core.exit_status(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    HostCore, ARecoveryThatFails,
    ::testing::Values(
        FailedRecoveryCase{"reload never ready", Recovery::Reload, Event::ReadyBound,
                           "the main view could not be loaded: no ready message in 5 s"},
        FailedRecoveryCase{
            "new web view never created", Recovery::NewWebView, Event::CreationBound,
            "the web view could not start: the web view was not created again in 9 s"},
        FailedRecoveryCase{"reload refused", Recovery::Reload, Event::LoadFailed,
                           "the main view could not be loaded: refused"},
        FailedRecoveryCase{"reload loses its process", Recovery::Reload, Event::ProcessGone,
                           "the web view's process stopped"}),
    velmora::testing::RowName());

// A shown page whose web process stops answering is given the bound, then ended; one that
// answers again in time is left alone. Before the window is shown the start's bounds decide.
TEST(HostCore, AnUnresponsiveWebProcessIsEndedOnceTheBoundHasPassed) {
  Fixture f(true);
  reach(f, Stand::Shown);
  f.core.on_web_process_unresponsive();
  f.core.on_web_process_unresponsive();  // reported again while it lasts: one bound
  EXPECT_EQ(f.steps.take(), std::vector<std::string>{"arm unresponsive 4000"});
  f.core.on_web_process_responsive();
  EXPECT_EQ(f.steps.take(), std::vector<std::string>{"disarm unresponsive"});
  f.core.on_bound_passed(Bound::Unresponsive);
  EXPECT_EQ(f.steps.take(), NOTHING);

  f.core.on_web_process_unresponsive();
  f.steps.take();
  f.core.on_bound_passed(Bound::Unresponsive);
  EXPECT_EQ(f.steps.take(), std::vector<std::string>{"end web process"});
  EXPECT_EQ(f.steps.logged.back(), "the web view's process has not answered for 4 s; it is ended");
  f.core.on_web_process_gone("it stopped answering", Recovery::NewWebView);
  EXPECT_EQ(f.core.state(), HostState::Shown);
  EXPECT_TRUE(f.steps.told.empty());

  Fixture early(true);
  reach(early, Stand::MountSent);
  early.core.on_web_process_unresponsive();
  EXPECT_EQ(early.steps.take(), NOTHING);
}

TEST(HostCore, AMountThatThrowsIsNamedForWhatHappened) {
  Fixture f(true);
  reach(f, Stand::MountSent);
  f.core.on_mount_ran(true, "TypeError: x");
  EXPECT_EQ(f.steps.told,
            std::vector<std::string>{"the main view could not be rendered: TypeError: x"});
  EXPECT_EQ(f.core.exit_status(), 1);
}

TEST(HostCore, NavigationStaysInTheSchemeAndHandsHttpToTheBrowser) {
  Fixture f(false);
  reach(f, Stand::Shown);
  EXPECT_TRUE(f.core.allow_navigation("velmora://app/", false, false));
  EXPECT_FALSE(f.core.allow_navigation("velmora://app/", true, true));  // never a second window
  EXPECT_FALSE(f.core.allow_navigation("file:///etc/passwd", false, true));
  EXPECT_FALSE(f.core.allow_navigation("https://example.org/", true, true));
  EXPECT_EQ(f.steps.take(), std::vector<std::string>{"browser https://example.org/"});
  // The page's own navigation (a script, a refresh) opens nothing.
  EXPECT_FALSE(f.core.allow_navigation("https://example.org/by-script", false, false));
  EXPECT_EQ(f.steps.take(), NOTHING);
  f.core.on_closed();
  f.steps.take();
  EXPECT_FALSE(f.core.allow_navigation("https://example.org/", false, true));
  EXPECT_EQ(f.steps.take(), NOTHING);
}

TEST(HostCore, TheSchemeServesTheStartDocument) {
  Fixture f(false);
  EXPECT_EQ(f.core.respond(std::string(START_URL)).body, "DOC");
  EXPECT_EQ(f.core.respond("velmora://app/x").status, 404);
}

}  // namespace
}  // namespace velmora::host

// The host core: what every host does alike, with no OS in it. HostCore keeps the start-up
// states (HostState), the waits and their plans (Bound), the page-message pump into a
// webui::Session, the bringing back of a lost web process (Recovery) and the failures; HostSteps
// is the OS side, implemented once per OS (platform/gtk/host.cpp, platform/win32/host.cpp).
// A new host behaviour is decided here: an OS event becomes a HostCore method the hosts call, an
// OS action a HostSteps step each host implements, and tests/unit/host/host_core_test.cpp (the
// table of states and events) gets its rows.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/app_scheme.hpp"
#include "host/host_failure.hpp"
#include "host/launch_config.hpp"
#include "host/log_line.hpp"
#include "host/task_executor.hpp"
#include "webui/session.hpp"

namespace velmora::host {

// The waits of a start, each with its plan for when it passes.
enum class Bound {
  Ready,         // from the start document's navigation to the page's "ready": passed, the user is
                 // told and the process ends
  Painted,       // from the mount to the page's painted report: passed, the window is shown anyway;
                 // once shown, the picture that covers the view goes without it
  Creation,      // from the window to the start document's navigation, while the web view is
                 // created: passed, the user is told and the process ends
  Unresponsive,  // while the shown page's web process does not answer: passed, that process is
                 // ended and the page loaded again
  SessionEnd,    // from the shown page's web process lost while the session ends to that end or
                 // its cancel: passed, the program ends quietly with status 0
  Protection,    // from the page's first message to the host's word that the protection of the
                 // web process holding it loaded: passed, the user is told and the process ends
};

// How a host brings the page back once its web process is gone.
enum class Recovery {
  Reload,      // the same web view loads the start document again
  NewWebView,  // a new web view in the same window, on the runtime's running processes
  NewRuntime,  // the runtime's processes anew, then a new web view in the same window
};

// Where a host stands; states only move forward, and Closed and Failed are final.
enum class HostState {
  Starting,   // the window does not exist yet
  Loading,    // the window exists, hidden; the web view loads the start document
  MountSent,  // the first render went to the page; the window is still hidden
  Shown,      // the window is on screen
  Closed,     // the user closed the window: status 0
  Failed,     // the user has been told why: status 1
};

// The OS steps a host implements; the core decides when each one happens. All of them are
// called on the main thread, and none is called again once the core has asked to quit.
class HostSteps {
 public:
  // Creates the window hidden; false when the system refused it.
  virtual bool create_window() = 0;
  // Whether each page is mounted only once the host has said (on_protection) that the web
  // process holding it protects it; false where there is nothing of the kind to wait for.
  virtual bool awaits_protection() const { return false; }
  // Starts the web view and loads START_URL; the host reports back through the core.
  virtual void load_start_document() = 0;
  // Runs `script` in the page. The core wipes its copy once this returns.
  virtual void run_script(webui::Reply::Kind kind, std::string_view script) = 0;
  // Has the system's screen reader speak `text` for the window, after what is speaking now;
  // nothing where the system offers no such call.
  virtual void announce(std::string_view text) = 0;
  // Starts taking a picture of the page for the first frame and reports it with on_picture;
  // false where the host has no such picture.
  virtual bool take_picture() { return false; }
  // Shows and activates the window (under the picture, where there is one).
  virtual void show() = 0;
  // Lets the view be seen where the picture covered it.
  virtual void drop_picture() {}
  // Brings the page back after its web process went: the start document loads again, and the
  // host reports the navigation (on_navigating) as at the start.
  virtual void recover(Recovery recovery) = 0;
  // Ends the web process that stopped answering; the host then reports it gone.
  virtual void end_web_process() = 0;
  virtual void tell_user(const FailureText& text) = 0;
  // Ends the event loop; the process exits with the core's exit_status().
  virtual void quit() = 0;
  // on_bound_passed(bound) after `wait`, unless disarmed first; arming again restarts it.
  virtual void arm(Bound bound, std::chrono::milliseconds wait) = 0;
  virtual void disarm(Bound bound) = 0;
  // Hands an http(s) address that the page asked for to the default browser.
  virtual void open_externally(std::string_view url) = 0;
  // One line of the host's own diagnostics; never page content.
  virtual void log(LogLevel level, std::string_view message) = 0;

 protected:
  ~HostSteps() = default;
};

// What every host does alike: the start-up states, the page-message pump, the scheme, the
// navigation decisions and the failures with their texts and exit status. The host feeds it
// the OS's events; the core answers with the host's steps.
class HostCore {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  HostCore(HostSteps& steps, webui::Session& session, std::string_view start_document,
           StartBounds bounds, Clock clock = std::chrono::steady_clock::now);

  // Creates the window hidden and loads the start document.
  void start();
  // The web view exists and the start document's navigation has begun.
  void on_navigating();

  // One message text from the page.
  void on_page_message(std::string_view text);
  // The mount script has run in the page (where the host learns of it); `threw` when it failed.
  void on_mount_ran(bool threw, std::string_view detail = {});
  // The picture asked for by take_picture is ready, or could not be taken.
  void on_picture(bool taken);
  void on_bound_passed(Bound bound);
  // The start document failed to load.
  void on_load_failed(std::string_view detail);
  // Whether the protection of the web process holding the current page loaded, and why not. Until
  // it has, where the host awaits it, the page's messages wait and the page is not mounted.
  void on_protection(bool loaded, std::string_view detail = {});
  // The web view's process is gone. Once the window is shown the page is brought back with the
  // current state, the way `recovery` says; a second loss within a minute, or one before the
  // window is shown, ends the program.
  void on_web_process_gone(std::string_view detail = {}, Recovery recovery = Recovery::Reload);
  // The shown page's web process stopped answering, or answers again.
  void on_web_process_unresponsive();
  void on_web_process_responsive();
  // The user closed the window, in whatever state it was.
  void on_closed();
  // The user's session is ending (logoff, shutdown), or no longer: its end takes the web view's
  // processes first, and a failure then is no news to the user. A shown page whose process goes
  // meanwhile waits for the end, quietly; if the end is cancelled, the page is brought back.
  void on_session_ending(bool ending);
  // Anything else that ends the start or the window.
  void fail(HostFailure failure, std::string_view detail = {});

  // What the program's scheme serves for `url`.
  SchemeResponse respond(std::string_view url) const;
  // Whether the view may go to `url` (never in a new window); http(s) goes to the browser when
  // the user started the navigation.
  bool allow_navigation(std::string_view url, bool new_window, bool user_initiated);

  HostState state() const { return state_; }
  bool ended() const { return state_ == HostState::Closed || state_ == HostState::Failed; }
  int exit_status() const { return state_ == HostState::Failed ? FAILURE_EXIT_STATUS : 0; }

 private:
  void show_window(std::string_view why, bool covered);
  void expect_protection();
  void bring_back(std::string_view detail, Recovery recovery);
  void end(HostState final_state);

  // The workers run from before the window until the host ends.
  TaskExecutor executor_;
  HostSteps& steps_;
  webui::Session& session_;
  std::string_view document_;
  StartBounds bounds_;
  HostState state_ = HostState::Starting;
  bool picture_requested_ = false;
  bool painted_ = false;
  bool covered_ = false;  // shown under the picture, which still waits for the page's frame
  bool navigating_ = false;
  bool session_ending_ = false;
  // The page is being brought back after its web process went.
  bool recovering_ = false;
  bool unresponsive_ = false;
  // The current page's web process has not been vouched for: its messages wait here.
  bool protection_pending_ = false;
  bool protection_armed_ = false;
  std::vector<std::string> held_messages_;
  // The shown page's process went while the session ends: how to bring it back on a cancel.
  std::optional<Recovery> lost_at_session_end_;
  Clock clock_;
  std::optional<std::chrono::steady_clock::time_point> last_loss_;
  std::chrono::steady_clock::time_point recovery_started_{};
};

}  // namespace velmora::host

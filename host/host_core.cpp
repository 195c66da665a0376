#include "host/host_core.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "host/navigation_policy.hpp"

namespace velmora::host {
namespace {

// A web process lost again within this long of the last loss is not brought back: a page that
// keeps dying would otherwise reload without end.
constexpr std::chrono::seconds LOSS_INTERVAL{60};

std::string seconds(std::chrono::milliseconds wait) {
  const auto tenths = wait.count() / 100;
  return std::to_string(tenths / 10) + (tenths % 10 != 0 ? "." + std::to_string(tenths % 10) : "") +
         " s";
}

}  // namespace

HostCore::HostCore(HostSteps& steps, webui::Session& session, std::string_view start_document,
                   StartBounds bounds, Clock clock)
    : steps_(steps),
      session_(session),
      document_(start_document),
      bounds_(bounds),
      clock_(std::move(clock)) {}

void HostCore::start() {
  if (state_ != HostState::Starting) return;
  if (executor_.workers() < executor_.wanted()) {
    steps_.log(LogLevel::Warning, "the system started " + std::to_string(executor_.workers()) +
                                      " of " + std::to_string(executor_.wanted()) +
                                      " worker threads");
  }
  if (!steps_.create_window()) {
    fail(HostFailure::WindowCouldNotOpen);
    return;
  }
  state_ = HostState::Loading;
  expect_protection();
  // Armed before the web view starts: its creation may hang as well as the page.
  steps_.arm(Bound::Creation, bounds_.creation);
  steps_.load_start_document();
}

void HostCore::on_navigating() {
  if (recovering_) {
    steps_.disarm(Bound::Creation);
    steps_.arm(Bound::Ready, bounds_.ready);
    return;
  }
  if (state_ != HostState::Loading || navigating_) return;
  navigating_ = true;
  steps_.disarm(Bound::Creation);
  steps_.arm(Bound::Ready, bounds_.ready);
}

void HostCore::on_page_message(std::string_view text) {
  if (ended() || state_ == HostState::Starting) return;
  if (protection_pending_) {
    // Nothing of a page goes to a web process that nobody vouched for; the message is
    // answered once the host has, in the order it came.
    held_messages_.emplace_back(text);
    if (!protection_armed_) {
      protection_armed_ = true;
      steps_.arm(Bound::Protection, bounds_.protection);
    }
    return;
  }
  webui::Reply reply = session_.on_message(text);
  switch (reply.kind) {
    case webui::Reply::Kind::None:
      break;
    case webui::Reply::Kind::Mount:
      if (state_ == HostState::Loading) {
        state_ = HostState::MountSent;
        steps_.disarm(Bound::Ready);
        steps_.arm(Bound::Painted, bounds_.painted);
      } else if (recovering_) {
        recovering_ = false;
        steps_.disarm(Bound::Creation);
        steps_.disarm(Bound::Ready);
        const auto taken =
            std::chrono::duration_cast<std::chrono::milliseconds>(clock_() - recovery_started_);
        steps_.log(LogLevel::Info, "the page is back, " + std::to_string(taken.count()) +
                                       " ms after its web process was lost");
      }
      steps_.run_script(reply.kind, reply.script);
      break;
    case webui::Reply::Kind::Patch:
      steps_.run_script(reply.kind, reply.script);
      break;
    case webui::Reply::Kind::Painted:
      painted_ = true;
      if (state_ == HostState::MountSent) show_window({}, false);
      if (state_ == HostState::Shown) {
        steps_.disarm(Bound::Painted);
        steps_.drop_picture();
      }
      break;
    case webui::Reply::Kind::MountFailed:
      fail(HostFailure::MainViewNotRendered);
      break;
  }
  // After the patch, so that the text spoken is the one on screen.
  if (!reply.announcement.empty() && !ended()) steps_.announce(reply.announcement);
}

void HostCore::on_mount_ran(bool threw, std::string_view detail) {
  if (threw) {
    fail(HostFailure::MainViewNotRendered, detail);
    return;
  }
  if (state_ != HostState::MountSent || picture_requested_ || painted_) return;
  picture_requested_ = steps_.take_picture();
}

void HostCore::on_picture(bool taken) {
  if (state_ != HostState::MountSent) return;
  show_window(taken ? std::string_view{} : "without a picture of the page", taken);
}

void HostCore::on_bound_passed(Bound bound) {
  if (bound == Bound::Creation && state_ == HostState::Loading && !navigating_) {
    fail(HostFailure::WebViewCouldNotStart,
         "the web view was not created in " + seconds(bounds_.creation));
  } else if (bound == Bound::Ready && (state_ == HostState::Loading || recovering_)) {
    fail(HostFailure::StartDocumentNotLoaded, "no ready message in " + seconds(bounds_.ready));
  } else if (bound == Bound::Creation && recovering_) {
    fail(HostFailure::WebViewCouldNotStart,
         "the web view was not created again in " + seconds(bounds_.creation));
  } else if (bound == Bound::Unresponsive && unresponsive_ && state_ == HostState::Shown &&
             !recovering_) {
    unresponsive_ = false;
    steps_.log(LogLevel::Warning, "the web view's process has not answered for " +
                                      seconds(bounds_.unresponsive) + "; it is ended");
    steps_.end_web_process();
  } else if (bound == Bound::SessionEnd && lost_at_session_end_ && session_ending_) {
    steps_.log(LogLevel::Info, "the session did not end in " + seconds(bounds_.session_end) +
                                   " after the web view's process went; the window goes with it");
    end(HostState::Closed);
  } else if (bound == Bound::Protection && protection_pending_ && protection_armed_) {
    fail(HostFailure::ProtectionNotLoaded,
         "its web process did not answer in " + seconds(bounds_.protection));
  } else if (bound == Bound::Painted && state_ == HostState::MountSent) {
    show_window("the page reported no painted frame in " + seconds(bounds_.painted), false);
  } else if (bound == Bound::Painted && state_ == HostState::Shown && covered_ && !painted_) {
    steps_.log(LogLevel::Warning, "the view reported no painted frame; its picture goes");
    steps_.drop_picture();
  }
}

void HostCore::on_load_failed(std::string_view detail) {
  if (state_ == HostState::Loading || recovering_) {
    fail(HostFailure::StartDocumentNotLoaded, detail);
  }
}

void HostCore::on_protection(bool loaded, std::string_view detail) {
  if (ended()) return;
  if (!loaded) {
    fail(HostFailure::ProtectionNotLoaded, detail);
    return;
  }
  if (!protection_pending_) return;
  protection_pending_ = false;
  if (std::exchange(protection_armed_, false)) steps_.disarm(Bound::Protection);
  for (const std::string& text : std::exchange(held_messages_, {})) {
    on_page_message(text);
    if (ended()) break;
  }
}

void HostCore::expect_protection() {
  held_messages_.clear();
  protection_pending_ = steps_.awaits_protection();
  if (std::exchange(protection_armed_, false)) steps_.disarm(Bound::Protection);
}

void HostCore::on_web_process_gone(std::string_view detail, Recovery recovery) {
  if (ended()) return;
  const auto now = clock_();
  // Before the window is first shown it is a start that failed, whichever moment the web view
  // lets its process start and die at; twice in a minute, a page that cannot be kept alive; at
  // the session's end, the end.
  if (state_ != HostState::Shown && !recovering_ && !session_ending_) {
    fail(HostFailure::WebViewCouldNotStart, detail.empty() ? "its process stopped" : detail);
    return;
  }
  if (session_ending_ && state_ == HostState::Shown && !recovering_) {
    // Gone with the session, most likely: nothing to tell. A cancelled end brings it back.
    if (!lost_at_session_end_) {
      steps_.log(LogLevel::Info,
                 "the session is ending: " +
                     describe_failure(HostFailure::WebProcessStopped, detail).summary);
      steps_.arm(Bound::SessionEnd, bounds_.session_end);
    }
    // A browser process gone takes more to bring back than a renderer: the most it needs.
    lost_at_session_end_ = std::max(lost_at_session_end_.value_or(recovery), recovery);
    return;
  }
  if (session_ending_ || state_ != HostState::Shown || recovering_ ||
      (last_loss_ && now - *last_loss_ < LOSS_INTERVAL)) {
    fail(HostFailure::WebProcessStopped, detail);
    return;
  }
  last_loss_ = now;
  bring_back(detail, recovery);
}

void HostCore::bring_back(std::string_view detail, Recovery recovery) {
  recovery_started_ = clock_();
  recovering_ = true;
  unresponsive_ = false;
  steps_.disarm(Bound::Unresponsive);
  // Whatever the old page still sends is not trusted: the new one gets the whole state, once
  // its own web process has been vouched for.
  session_.on_page_lost();
  expect_protection();
  steps_.log(LogLevel::Warning, describe_failure(HostFailure::WebProcessStopped, detail).summary +
                                    "; the page is loaded again with the current state");
  if (recovery == Recovery::Reload) {
    steps_.arm(Bound::Ready, bounds_.ready);
  } else {
    steps_.arm(Bound::Creation, bounds_.creation);
  }
  steps_.recover(recovery);
}

void HostCore::on_web_process_unresponsive() {
  if (session_ending_ || state_ != HostState::Shown || recovering_ || unresponsive_) return;
  unresponsive_ = true;
  steps_.arm(Bound::Unresponsive, bounds_.unresponsive);
}

void HostCore::on_web_process_responsive() {
  if (!unresponsive_) return;
  unresponsive_ = false;
  steps_.disarm(Bound::Unresponsive);
}

void HostCore::on_closed() {
  if (ended()) return;
  if (state_ != HostState::Shown) steps_.log(LogLevel::Info, "closed before it was shown");
  end(HostState::Closed);
}

void HostCore::on_session_ending(bool ending) {
  session_ending_ = ending;
  if (ending || !lost_at_session_end_ || ended()) return;
  // The processes the session's end took are no fault of the page's: no loss counted.
  const Recovery recovery = *std::exchange(lost_at_session_end_, std::nullopt);
  steps_.disarm(Bound::SessionEnd);
  bring_back("it went with a session end that was cancelled", recovery);
}

void HostCore::fail(HostFailure failure, std::string_view detail) {
  if (ended()) return;
  const FailureText text = describe_failure(failure, detail);
  if (session_ending_) {
    // A message box now would hold up the logoff for a window that is going anyway.
    steps_.log(LogLevel::Info, "the session is ending: " + text.summary);
    end(HostState::Closed);
    return;
  }
  steps_.log(LogLevel::Error, text.summary);
  state_ = HostState::Failed;
  steps_.tell_user(text);
  end(HostState::Failed);
}

SchemeResponse HostCore::respond(std::string_view url) const {
  return respond_to_scheme_request(url, document_);
}

bool HostCore::allow_navigation(std::string_view url, bool new_window, bool user_initiated) {
  const NavigationDecision decision = decide_navigation(url, user_initiated);
  if (decision == NavigationDecision::OpenExternally && !ended()) steps_.open_externally(url);
  // One window per process: even an address of our own never opens a second one.
  return decision == NavigationDecision::Allow && !new_window;
}

void HostCore::show_window(std::string_view why, bool covered) {
  if (!why.empty()) steps_.log(LogLevel::Warning, "the window is shown: " + std::string(why));
  state_ = HostState::Shown;
  steps_.show();
  // The picture covers the view until the page reports a painted frame, within the bound. A
  // window shown without one has nothing to take away, and a picture that comes later is not used.
  covered_ = covered && !painted_;
  if (covered_) steps_.arm(Bound::Painted, bounds_.painted);
}

void HostCore::end(HostState final_state) {
  state_ = final_state;
  steps_.disarm(Bound::Creation);
  steps_.disarm(Bound::Ready);
  steps_.disarm(Bound::Painted);
  steps_.disarm(Bound::Unresponsive);
  if (lost_at_session_end_) steps_.disarm(Bound::SessionEnd);
  if (std::exchange(protection_armed_, false)) steps_.disarm(Bound::Protection);
  steps_.quit();
}

}  // namespace velmora::host

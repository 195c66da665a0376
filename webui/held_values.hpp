#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "text/secret_string.hpp"
#include "webui/frame.hpp"
#include "webui/view_template.hpp"

namespace velmora::webui {

// What the page holds in the slots it changes itself, so that a render sends such a slot only
// when the page holds something else. A field with an `oninput` on its element reports every
// text it takes: it holds the value last sent to it or the text it last reported, whichever came
// later. A slot the page changes without a word is sent on every render.
class HeldValues {
 public:
  explicit HeldValues(const ViewTemplate& view);

  // The page has been sent a patch, after its diff: each field holds the frame's value. A field
  // typed into after the event that the patch answers keeps its text and skips the patch, but
  // the input that typed it is reported after this.
  void sent();
  // The page's input on event slot `event`: its field holds `typed` now.
  void reported(std::size_t event, std::string_view typed);
  // The page may hold anything (a message of it went unread, a mount may not have been taken):
  // every field is sent next time.
  void forget();

  // Whether a render must send `now` to attribute slot `slot`, which the page changes;
  // `differs` says whether `now` differs from the value of the frame last sent.
  bool must_send(std::size_t slot, bool differs, const SlotValue& now) const;

 private:
  enum class Holds { Nothing, Sent, Reported };
  struct Field {
    bool reports = false;  // an `oninput` on the same element
    Holds holds = Holds::Nothing;
    text::SecretString text;  // Reported
  };

  std::vector<Field> fields_;        // by attribute slot
  std::vector<std::size_t> fed_by_;  // by attribute slot: the field an input slot reports
};

}  // namespace velmora::webui

#include "webui/view_session.hpp"

#include <cstdint>
#include <utility>
#include <variant>

#include "webui/page_commands.hpp"
#include "webui/page_message.hpp"
#include "webui/patches.hpp"

namespace velmora::webui {
namespace {

// The handler bound to an event slot of the expected event, if the frame has one.
const Handler* handler_for(const ViewTemplate& view, const Frame& frame, std::size_t slot,
                           std::string_view event) {
  const auto& places = view.attr_slots();
  if (slot >= places.size() || slot >= frame.attrs.size()) return nullptr;
  const AttrSlot& place = *places[slot].attr;
  if (place.kind != AttrKind::Event || place.name != event) return nullptr;
  const auto* handler = std::get_if<Handler>(&frame.attrs[slot]);
  return handler != nullptr && *handler ? handler : nullptr;
}

// A visitor made of one callable for each alternative.
template <class... Cases>
struct Overloads : Cases... {
  using Cases::operator()...;
};
template <class... Cases>
Overloads(Cases...) -> Overloads<Cases...>;

}  // namespace

ViewSession::ViewSession(std::unique_ptr<View> view)
    : view_(std::move(view)),
      places_(slot_places(view_->view_template())),
      held_(view_->view_template()) {}

Frame ViewSession::render() {
  Frame frame(view_->view_template());
  store_.begin_render();
  view_->render(store_, frame);
  store_.end_render();
  return frame;
}

Reply ViewSession::on_message(std::string_view text) {
  // A host that runs its event loop inside a handler (a clipboard call) could deliver the next
  // message before this one is done; actions and renders must never overlap.
  if (busy_) {
    held_.forget();  // it may have been an input, never seen
    return {};
  }
  const auto message = parse_page_message(text);
  if (!message) return {};

  struct Busy {
    bool& flag;
    explicit Busy(bool& f) : flag(f) { flag = true; }
    ~Busy() { flag = false; }
  } busy(busy_);

  // One case for each kind and none for the rest: a new kind does not build until it has its own.
  return std::visit(
      Overloads{
          [this](const ReadyMessage&) { return mount(); },
          [this](const InputMessage& m) { return run_event(m.slot, "oninput", m.value, m.seq); },
          [this](const ClickMessage& m) { return run_event(m.slot, "onclick", {}, m.seq); },
          [this](const CopyMessage& m) { return run_event(m.slot, "oncopy", {}, m.seq); },
          [](const PaintedMessage&) {
            return Reply{Reply::Kind::Painted, {}};
          },
          [](const MountFailedMessage&) {
            return Reply{Reply::Kind::MountFailed, {}};
          },
      },
      *message);
}

Reply ViewSession::mount() {
  // Also a reloaded page: it has lost the document, so it gets the whole current state.
  current_ = render();
  // A ready is answered with a mount whether or not a page takes it (a test harness reads the
  // state so): the next render sends every field.
  held_.forget();
  return {Reply::Kind::Mount, mount_script(view_->view_template(), *current_, places_)};
}

Reply ViewSession::run_event(std::size_t slot, std::string_view event, std::string_view value,
                             std::uint64_t seq) {
  if (!current_) return {};
  const ViewTemplate& view = view_->view_template();
  const Handler* handler = handler_for(view, *current_, slot, event);
  if (event == "oninput") held_.reported(slot, value);
  if (handler == nullptr) return {};

  (*handler)(value);
  Reply reply;
  reply.announcement = view_->take_announcement();
  if (!store_.dirty()) return reply;

  Frame next = render();
  reply.kind = Reply::Kind::Patch;
  reply.script = patch_script(diff(view, *current_, next, held_), seq);
  held_.sent();
  current_ = std::move(next);
  return reply;
}

}  // namespace velmora::webui

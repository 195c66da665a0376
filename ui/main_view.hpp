#pragma once

#include <optional>
#include <string_view>

#include "ui/actions.hpp"
#include "ui/app_state.hpp"
#include "webui/view.hpp"

namespace velmora::ui {

// The 13 rules of the view's style sheet, each after a line feed and twelve spaces (896 bytes).
std::string_view style_sheet();

// The one view of the main window. Slots 0..22 are attributes, 0..1 texts, in document order.
class MainView final : public webui::View {
 public:
  explicit MainView(CopyToClipboard copy);

  static const webui::ViewTemplate& shape();

  const webui::ViewTemplate& view_template() const override { return shape(); }
  void render(webui::CellStore& store, webui::Frame& frame) override;

  // The cells, once the first render has created them.
  const std::optional<AppState>& state() const { return state_; }

 private:
  CopyToClipboard copy_;
  std::optional<AppState> state_;
};

}  // namespace velmora::ui

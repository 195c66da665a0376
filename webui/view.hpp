// A view: a fixed template (view_template.hpp) and a render that fills its slots from cells
// (cell.hpp). The program's one view is ui::MainView; a new control is a node of its template.
#pragma once

#include <string>

#include "webui/cell.hpp"
#include "webui/frame.hpp"
#include "webui/view_template.hpp"

namespace velmora::webui {

// One view: a fixed template and a render that fills its slots from cells.
class View {
 public:
  virtual ~View() = default;

  virtual const ViewTemplate& view_template() const = 0;

  // Fills every slot of `frame`. Runs with reads tracked and writes refused. The first render
  // creates the view's cells in `store`; later renders use the same ones.
  virtual void render(CellStore& store, Frame& frame) = 0;

  // What the handler that just ran asked to be spoken, once; empty for nothing.
  virtual std::string take_announcement() { return {}; }
};

}  // namespace velmora::webui

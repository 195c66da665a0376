// Cells: the view's state, each read tracked during a render and each write marking the view for
// another. Single-threaded.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace velmora::webui {

template <typename T>
class Cell;

// Owns the cells of one view and knows whether that view is rendering and whether it needs to.
// Single-threaded: the view's renders and actions all run on one thread, one after another.
class CellStore {
 public:
  CellStore() = default;
  CellStore(const CellStore&) = delete;
  CellStore& operator=(const CellStore&) = delete;

  template <typename T>
  Cell<T> create(T initial) {
    auto node = std::make_unique<Node<T>>(std::move(initial));
    Node<T>* raw = node.get();
    nodes_.push_back(std::move(node));
    return Cell<T>(this, raw);
  }

  std::size_t size() const { return nodes_.size(); }

  // A render re-subscribes the view to exactly the cells it reads.
  void begin_render() {
    for (auto& node : nodes_) node->subscribed = false;
    rendering_ = true;
    dirty_ = false;
  }
  void end_render() { rendering_ = false; }

  bool rendering() const { return rendering_; }
  bool dirty() const { return dirty_; }

 private:
  template <typename T>
  friend class Cell;

  struct NodeBase {
    virtual ~NodeBase() = default;
    bool subscribed = false;
  };
  template <typename T>
  struct Node final : NodeBase {
    explicit Node(T v) : value(std::move(v)) {}
    T value;
  };

  std::vector<std::unique_ptr<NodeBase>> nodes_;
  bool rendering_ = false;
  bool dirty_ = false;
};

// A copyable handle to one cell; copying it never copies the value. Valid as long as its store.
template <typename T>
class Cell {
 public:
  // Inside a render the read subscribes the view; inside an action it does not.
  T get() const {
    if (store_->rendering_) node_->subscribed = true;
    return node_->value;
  }

  // Marks the view for rendering even when the value is unchanged: the page may show something
  // else by now (a field the user typed into), and the next render must put the value back.
  // Refused during a render, so a render can never trigger another.
  bool set(T value) const {
    if (store_->rendering_) return false;
    node_->value = std::move(value);
    if (node_->subscribed) store_->dirty_ = true;
    return true;
  }

  friend bool operator==(const Cell& a, const Cell& b) { return a.node_ == b.node_; }

 private:
  friend class CellStore;
  Cell(CellStore* store, CellStore::Node<T>* node) : store_(store), node_(node) {}

  CellStore* store_;
  CellStore::Node<T>* node_;
};

}  // namespace velmora::webui

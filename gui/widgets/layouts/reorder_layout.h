// The layouts whose children the user can drag into another order. A dragged child floats above the others and keeps a
// slot among them; when it passes the middle of a neighbour, the two exchange their slots.
#pragma once

#include "gui/widgets/layouts/item_layout.h"

// Every child must be a widget.
class CReorderLayout : public CItemLayout {
 public:
  void OnChildAdded(CElement* element, CElement* child) override;
  void OnChildRemoved(CElement* element, CElement* child) override;

  // After a release: the dragged child settles into its slot, and the children are linked in the order of their
  // slots. Returns that order.
  std::vector<CElement*> Settle(CElement* element);

 protected:
  // For PlaceItems: the dragged child stays under the pointer.
  void AssignSlot(CElement* child, gfx::Point slot);
  gfx::Point SlotOf(const CElement* child) const;

  virtual bool ReordersVertically() const = 0;
  // The nearest position at which the dragged child may be.
  virtual gfx::Point Confine(const CElement* element, const CElement* child) const = 0;

 private:
  void OnChildMoved(CElement* element, CElement* child);
  bool SwapWithNeighbour(CElement* element, CElement* child, int32_t step);

  static bool IsBeingDragged(const CElement* child);
  void MakeDraggable(CElement* child) const;
  size_t IndexOf(const CElement* child) const;
  // The visible item next to `index` in that direction, or items_.size().
  size_t VisibleNeighbour(size_t index, int32_t step) const;

  // The child that is being dragged, once a pass has seen it.
  Weak<CElement> dragged_;
  const CElement* adding_ = nullptr;
  // Where each item belongs, by its place in items_.
  std::vector<gfx::Point> slots_;
};

// Fills rows from left to right.
class CFlowLayout final : public GridParameters<CReorderLayout> {
 private:
  int32_t PlaceItems(CElement* element) override;
  bool ReordersVertically() const override { return false; }
  gfx::Point Confine(const CElement* element, const CElement* child) const override;
};

// Stacks in one direction.
class CBoxLayout final : public StackParameters<CReorderLayout> {
 private:
  int32_t PlaceItems(CElement* element) override;
  bool ReordersVertically() const override { return vertical_; }
  gfx::Point Confine(const CElement* element, const CElement* child) const override;
};

// The layouts whose children the user can drag into another order. A dragged child floats above the others and keeps a
// slot among them; when it passes the middle of a neighbour, the two exchange their slots.
#pragma once

#include "gui/widgets/layouts/item_layout.h"

// Every child must be a widget.
class CReorderLayout : public CItemLayout {
 public:
  void OnChildAdded(CElement* element, CElement* child) override;
  void OnChildRemoved(CElement* element, CElement* child) override;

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

  // The child that is being dragged, once a pass has seen it, and its slot.
  Weak<CElement> dragged_;
  gfx::Point slot_;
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

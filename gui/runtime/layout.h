// What an element asks of the object that places its children.
#pragma once

#include <cstdint>

#include "gui/runtime/ref.h"

class CElement;

class CLayout : public RefCounted {
 public:
  virtual void LayOut(CElement* element) = 0;
  // Whether a pass ends by sizing the element to its children, so that nobody needs to do it before the pass.
  virtual bool MeasuresElement() const { return false; }
  // The element's own size has changed.
  virtual void OnElementResized(CElement* element) { LayOut(element); }
  virtual void OnChildAdded(CElement* /*element*/, CElement* /*child*/) {}
  // The child is already unlinked, but still whole.
  virtual void OnChildRemoved(CElement* /*element*/, CElement* /*child*/) {}

  // For the grid-like layouts. Like the next three, these only store; nothing moves until LayOut.
  virtual void SetMarginX(int32_t) {}
  virtual void SetMarginY(int32_t) {}
  virtual void SetSpacingX(int32_t) {}
  virtual void SetSpacingY(int32_t) {}

  // For the stacking layouts.
  virtual void SetOrientation(int32_t) {}
  virtual void SetMargin(int32_t) {}
  virtual void SetSpacing(int32_t) {}

  // For the layouts that keep their own order of the children.
  virtual void AppendItem(CElement* /*child*/) {}
  virtual void ApplyItemOrder(CElement* /*element*/) {}
};

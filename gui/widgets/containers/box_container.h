// A stack of children that the user reorders by dragging. Its value gives the children their ids, first to last as
// they stand; every release reports EVENT_ACTIVATE with the ids in their new order.
#pragma once

#include "gui/widgets/containers/scrolling_container.h"
#include "gui/widgets/layouts/reorder_layout.h"

class CBoxContainer final : public CScrollingContainer {
 public:
  explicit CBoxContainer(CElement* parent);

  // For after a refill.
  void ResetScroll() {
    scrollView_->SetContent(host_);
    ScrollTo({0, 0});
  }

  void ApplyProperties(PropertyList properties) override;
  void SetValue(WidgetValue value) override;
  bool HandleKey(BROWSER_ACTION action) override;
  void OnButtonUp(const PointerEvent& event) override;
  void OnNotify(WIDGET_NOTIFY code) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  Axis StackAxis() const { return layout_->IsVertical() ? Axis::kVertical : Axis::kHorizontal; }
  void FitHost();
  bool MoveFocus(Direction direction);

  CBoxLayout* layout_;
  // Which way the properties stack the children; none until they have.
  ORIENTATION orientation_ = ORIENTATION_NONE;
};

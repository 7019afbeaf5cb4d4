// The part of every widget that is geometry: a padded content element, an optional panel behind it, and dragging.
#pragma once

#include "gui/runtime/control.h"
#include "gui/runtime/drag_tracker.h"
#include "gui/runtime/element.h"
#include "gui/runtime/kinetic_scroller.h"
#include "gui/runtime/resize_tracker.h"

// What a press on the widget starts.
enum class DragMode : uint8_t { kNone, kMove, kResize, kKinetic };

// The element's three owner-paint flags switch the panel's shadow, frame and fill.
struct PanelStyle {
  gfx::Color fill = 0x80FFFFFF;
  gfx::Color frame = 0xFF404040;
  gfx::Color shadow = gfx::kBlack;
  int32_t cornerRadius = 5;
  int32_t inset = 10;
};

class CWidgetBase : public CControl {
 public:
  explicit CWidgetBase(CElement* parent);

  void SetDragMode(DragMode mode) { dragMode_ = mode; }
  DragMode GetDragMode() const { return dragMode_; }
  CDragTracker& DragTracker() { return dragTracker_; }
  CResizeTracker& ResizeTracker() { return resizeTracker_; }

  const PanelStyle& GetPanel() const { return panel_; }
  // A colour of 0 keeps the one that is showing.
  void SetPanelColors(gfx::Color frame, gfx::Color fill);
  void SetPanelPainted(bool painted);

  void Paint(gfx::Canvas& canvas) override;
  void OnButtonDown(const PointerEvent& event) override;
  void OnButtonUp(const PointerEvent& event) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 protected:
  // The element less its padding. It clips, and holds the widget's own parts.
  CElement* Inner() const { return inner_; }
  gfx::Point GetPadding() const { return {inner_->GetMarginX(), inner_->GetMarginY()}; }
  void SetPadding(gfx::Point padding);

  PanelStyle panel_;

 private:
  // Sizes the content element to the element less the padding.
  void FitInner();

  CElement* inner_ = nullptr;
  DragMode dragMode_ = DragMode::kNone;
  CDragTracker dragTracker_;
  CResizeTracker resizeTracker_;
  CKineticScroller kineticScroller_{DragAxis::kBoth};
};

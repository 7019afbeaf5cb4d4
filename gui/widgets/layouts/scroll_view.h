// A viewport whose content can be dragged and flung. The vertical kind shows a thin scroll bar.
#pragma once

#include "gui/runtime/control.h"
#include "gui/runtime/element_listener.h"
#include "gui/runtime/kinetic_scroller.h"

class CScrollView final : public CControl {
 public:
  // The room at the right edge in which the scroll bar lies.
  static constexpr int32_t kScrollBarRoom = 10;

  CScrollView(CElement* parent, DragAxis axis);

  // `content` is a child of the viewport.
  void SetContent(CElement* content);
  void StopFling() { scroller_.StopFling(); }
  // In the viewport; empty when there is no scroll bar.
  gfx::Rect GetThumbRect() const;

  void OnButtonDown(const PointerEvent& event) override;
  void OnButtonUp(const PointerEvent& event) override;
  void OnWidthChanged() override { Update(); }
  void OnHeightChanged() override { Update(); }
  void OnNotify(WIDGET_NOTIFY code) override;

 private:
  void Update();

  DragAxis axis_;
  CKineticScroller scroller_;
  // A child of the viewport, kept in front of the content.
  CElement* thumb_;
  CElement* content_ = nullptr;
  CElementListener* contentListener_ = nullptr;
};

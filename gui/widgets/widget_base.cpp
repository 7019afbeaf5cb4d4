#include "gui/widgets/widget_base.h"

#include <algorithm>

#include "gfx/canvas.h"

namespace {

constexpr gfx::Point kBasePadding = {30, 30};

}  // namespace

CWidgetBase::CWidgetBase(CElement* parent) : CControl(parent) {
  CElement* element = GetElement();
  dragTracker_.SetTarget(element);
  resizeTracker_.SetTarget(element);
  kineticScroller_.SetTarget(element);

  inner_ = CElement::Create(element);
  inner_->SetClipChildren(true);
  SetPadding(kBasePadding);
  element->SetHasLayer(true);
}

void CWidgetBase::SetPadding(gfx::Point padding) {
  CElement* element = GetElement();
  element->SetMarginX(padding.x);
  element->SetMarginY(padding.y);
  inner_->SetMarginX(padding.x);
  inner_->SetMarginY(padding.y);
  inner_->SetPosition(padding);
  OnWidthChanged();
  OnHeightChanged();
}

void CWidgetBase::SetPanelColors(gfx::Color frame, gfx::Color fill) {
  bool changed = false;
  if (frame != 0 && frame != panel_.frame) {
    panel_.frame = frame;
    changed = true;
  }
  if (fill != 0 && fill != panel_.fill) {
    panel_.fill = fill;
    changed = true;
  }
  if (changed) GetElement()->Invalidate();
}

void CWidgetBase::SetPanelPainted(bool painted) {
  GetElement()->SetOwnerPaintFlag2(painted);
  GetElement()->SetOwnerPaintFlag3(painted);
}

void CWidgetBase::Paint(gfx::Canvas& canvas) {
  const CElement* element = GetElement();
  const int32_t inset = panel_.inset;
  const gfx::RectF rect(inset, inset, element->GetWidth() - inset, element->GetHeight() - inset);
  const float radius = panel_.cornerRadius > 0 ? static_cast<float>(panel_.cornerRadius) : 0;

  if (element->GetOwnerPaintFlag1()) {
    const gfx::Paint shadow{
        .color = panel_.shadow, .antiAlias = true, .blur = {.radius = inset - 2, .style = gfx::BlurStyle::kOuter}};
    canvas.DrawRoundRect(rect, radius, shadow);
  }
  if (element->GetOwnerPaintFlag2()) {
    const gfx::Paint frame{
        .color = panel_.frame, .antiAlias = true, .style = gfx::PaintStyle::kStroke, .strokeWidth = 1.0f};
    canvas.DrawRoundRect(rect, radius, frame);
  }
  if (element->GetOwnerPaintFlag3()) {
    canvas.DrawRoundRect(rect, radius, gfx::Paint{.color = panel_.fill, .antiAlias = true});
  }
}

void CWidgetBase::OnButtonDown(const PointerEvent& event) {
  switch (dragMode_) {
    case DragMode::kMove:
      GetElement()->BringToFront();
      dragTracker_.BeginDrag();
      return;
    case DragMode::kResize: resizeTracker_.BeginResize(); return;
    case DragMode::kKinetic: kineticScroller_.BeginDrag(); return;
    case DragMode::kNone: CControl::OnButtonDown(event); return;
  }
}

void CWidgetBase::OnButtonUp(const PointerEvent& event) {
  switch (dragMode_) {
    case DragMode::kMove:
      dragTracker_.EndDrag();
      CControl::OnButtonUp(event);
      return;
    case DragMode::kResize: resizeTracker_.EndResize(); return;
    case DragMode::kKinetic: kineticScroller_.EndDrag(); return;
    case DragMode::kNone: CControl::OnButtonUp(event); return;
  }
}

void CWidgetBase::OnWidthChanged() {
  if (inner_) inner_->SetWidth(std::max(0, GetElement()->GetWidth() - 2 * inner_->GetMarginX()));
}

void CWidgetBase::OnHeightChanged() {
  if (inner_) inner_->SetHeight(std::max(0, GetElement()->GetHeight() - 2 * inner_->GetMarginY()));
}

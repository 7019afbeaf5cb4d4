#include "gui/widgets/items/button_item.h"

void CButtonItem::ApplyItemProperty(const ItemProperty& property) {
  switch (property.id) {
    case PROP_ACTIVATE_ON_FOCUS: activatesOnFocus_ = property.Flag(); break;
    case PROP_ACTIVATE_UNFOCUSABLE: activatesUnfocusable_ = property.Flag(); break;
    case PROP_REPORT_HOVER: reportsHover_ = property.Flag(); break;
    default: break;
  }
}

void CButtonItem::ReportHoverEnd() {
  if (reportsHover_) ReportIfClickable({EVENT_HOVER_END, uint64_t{1}});
}

void CButtonItem::Activate() {
  ReportHoverEnd();
  if (HasContext() && (GetElement()->IsFocusable() || activatesUnfocusable_)) Report({EVENT_ACTIVATE});
  UpdateVisualState();
}

void CButtonItem::OnClick(const PointerEvent&) {
  if (!IsEnabled() || activatesOnFocus_) return;
  Activate();
}

void CButtonItem::OnHoverStart(const PointerEvent& event) {
  CIconTextItem::OnHoverStart(event);
  if (reportsHover_) ReportIfClickable({EVENT_HOVER_START, uint64_t{0}});
}

void CButtonItem::OnHoverEnd(const PointerEvent& event) {
  CIconTextItem::OnHoverEnd(event);
  ReportHoverEnd();
}

void CButtonItem::OnFocus() {
  CWidget::OnFocus();
  if (activatesOnFocus_) {
    if (IsEnabled()) Activate();
  } else {
    ReportIfClickable({EVENT_FOCUS_GAINED, uint64_t{1}});
  }
  UpdateVisualState();
}

void CButtonItem::OnBlur() {
  CWidget::OnBlur();
  hovered_ = false;
  ReportHoverEnd();
  ReportIfClickable({EVENT_FOCUS_LOST, uint64_t{0}});
  UpdateVisualState();
}

void CButtonItem::UpdateVisualState() {
  CWidget::UpdateVisualState();
  const Look look = DimmableLook();
  const bool onlySelected = IsOnlySelected(look);
  ShowLook(look);
  gfx::Color text = style_.text[look];
  if (onlySelected) {
    // The selected colour is shown whenever it is given.
    if (style_.selectedText) label_->GetElement()->SetForegroundColor(style_.selectedText);
    return;
  }
  SetTextColor(label_, text);
}

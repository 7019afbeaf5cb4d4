#include "gui/widgets/label_widget.h"

#include "gui/runtime/screen_output.h"

void CLabelWidget::SetState(WidgetState state) {
  CWidget::SetState(state);
  if (state == WidgetState::kHidden) return;
  UpdateVisualState();
}

void CLabelWidget::OnFocus() {
  CWidget::OnFocus();
  UpdateVisualState();
}

void CLabelWidget::OnBlur() {
  CWidget::OnBlur();
  UpdateVisualState();
}

void CLabelWidget::OnPointerEnter(const PointerEvent& event) {
  if (!IsEnabled()) return;
  const bool entering = !hovered_;
  CWidget::OnPointerEnter(event);
  if (!entering) return;
  UpdateVisualState();
  OnHoverStart(event);
}

void CLabelWidget::OnPointerLeave(const PointerEvent& event) {
  if (!IsEnabled()) return;
  const bool leaving = hovered_;
  CWidget::OnPointerLeave(event);
  if (!leaving) return;
  UpdateVisualState();
  OnHoverEnd(event);
}

bool CLabelWidget::HandleButtonKey(BROWSER_ACTION action) {
  if (action != BROWSER_ACTION_SELECT) return CWidget::HandleKey(action);
  if (!IsEnabled()) return false;
  Activate();
  return true;
}

CTextLabel* CreateLabel(CElement* parent, gfx::Color color, VerticalTextAlign align, int32_t fontSize) {
  auto* label = CreateControl<CTextLabel>(parent);
  CElement* element = label->GetElement();
  element->SetWidth(parent->GetWidth());
  element->SetHeight(parent->GetHeight());
  element->SetForegroundColor(color);
  label->SetVerticalMode(align);
  label->SetFontSize(ScaleY(fontSize));
  return label;
}

void MakeSingleLine(CTextLabel* label) {
  label->SetMultiLine(false);
  label->SetWordBreaking(false);
}

void ApplyFont(CTextLabel* label, const WidgetStyle& style) {
  if (style.fontSize > 0) label->SetFontSize(style.fontSize);
  label->SetFont(style.font);
}

namespace {

gfx::TextAlign HorizontalOf(int32_t value) {
  switch (value) {
    case TEXT_ALIGN_CENTER: return gfx::TextAlign::kCenter;
    case TEXT_ALIGN_RIGHT: return gfx::TextAlign::kRight;
    default: return gfx::TextAlign::kLeft;
  }
}

VerticalTextAlign VerticalOf(int32_t value) {
  switch (value) {
    case TEXT_VALIGN_CENTER: return VerticalTextAlign::kCenter;
    case TEXT_VALIGN_BOTTOM: return VerticalTextAlign::kBottom;
    default: return VerticalTextAlign::kTop;
  }
}

}  // namespace

void ApplyTextAlignment(CTextLabel* label, const ItemProperty& property) {
  if (property.id == PROP_TEXT_ALIGN) label->SetHorizontalMode(HorizontalOf(property.Int()));
  if (property.id == PROP_TEXT_VALIGN) label->SetVerticalMode(VerticalOf(property.Int()));
}

void ApplyFieldProperty(CTextLabel* label, const ItemProperty& property) {
  switch (property.id) {
    case PROP_TEXT_ALIGN: label->SetVerticalMode(VerticalOf(property.Int())); break;
    case PROP_LABEL_X: label->SetLeftOffset(property.Int()); break;
    case PROP_LABEL_RIGHT_INSET: label->SetRightInset(property.Int()); break;
    default: break;
  }
}

void SetTextColor(CTextLabel* label, gfx::Color color) {
  if (color != 0) label->GetElement()->SetForegroundColor(color);
}

void SetBackgroundIfGiven(CElement* element, gfx::Color color) {
  if (color != 0) element->SetBackgroundColor(color);
}

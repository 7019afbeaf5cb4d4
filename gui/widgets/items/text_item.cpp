#include "gui/widgets/items/text_item.h"

CTextItem::CTextItem(CElement* parent) : CLabelWidget(parent) {
  label_ = CreateLabel(Inner(), WidgetStyle::kDefaultText, VerticalTextAlign::kTop);
  CElement* labelElement = label_->GetElement();
  labelElement->SetAutoHeight(true);
  labelElement->SetWidth(300);
}

void CTextItem::ApplyProperties(PropertyList properties) {
  CWidget::ApplyProperties(properties);
  for (const ItemProperty& property : properties) {
    ApplyTextAlignment(label_, property);
    if (property.id == PROP_MIN_HEIGHT) minimumHeight_ = property.As<uint16_t>();
  }
  ApplyFont(label_, style_);

  CElement* element = GetElement();
  CElement* labelElement = label_->GetElement();
  if (style_.background.normal) {
    labelElement->SetBackgroundColor(style_.background.normal);
  } else {
    style_.background.normal = element->GetBackgroundColor();
  }
  // The item sizes itself to its label, so the element must not also follow its children.
  labelElement->SetAutoHeight(TakeAutoHeight());
  labelElement->SetAutoWidth(TakeAutoWidth());
  if (!labelElement->IsAutoHeight()) minimumHeight_ = element->GetHeight();
  UpdateVisualState();
}

void CTextItem::SetValue(WidgetValue value) {
  CWidget::SetValue(std::move(value));
  if (!HasValue(value_)) return;
  const std::u16string text = ValueToText(value_, valueKind_).value_or(u"");
  CElement* labelElement = label_->GetElement();
  if (!text.empty() && minimumHeight_ > 0) {
    if (!labelElement->IsAutoHeight()) labelElement->SetHeight(minimumHeight_);
    GetElement()->SetHeight(minimumHeight_);
  }
  label_->SetText(text);
  FitToText();
}

void CTextItem::FitToText() {
  const CElement* labelElement = label_->GetElement();
  const bool empty = label_->GetText().empty();
  const gfx::Point padding = GetPadding();
  if (labelElement->IsAutoHeight()) {
    GetElement()->SetHeight(empty ? 0 : std::max(labelElement->GetHeight() + 2 * padding.y, minimumHeight_));
  }
  if (labelElement->IsAutoWidth()) GetElement()->SetWidth(empty ? 0 : labelElement->GetWidth() + 2 * padding.x);
}

void CTextItem::UpdateVisualState() {
  const Look look = CurrentLook();
  SetTextColor(label_, style_.text[look]);
  const gfx::Color background = style_.background[look];
  CElement* element = GetElement();
  // Only the normal look may clear the background.
  if (background != element->GetBackgroundColor() && (background || look == Look::kNormal)) {
    element->SetBackgroundColor(background);
  }
}

void CTextItem::OnClick(const PointerEvent&) {
  if (!IsEnabled()) return;
  UpdateVisualState();
  Report({EVENT_TEXT_CLICK});
}

void CTextItem::OnWidthChanged() {
  CWidget::OnWidthChanged();
  // Also called while the parts are being made.
  if (!label_) return;
  CElement* labelElement = label_->GetElement();
  if (!labelElement->IsAutoWidth() && !labelElement->IsAutoSize()) labelElement->SetWidth(Inner()->GetWidth());
}

void CTextItem::OnHeightChanged() {
  CWidget::OnHeightChanged();
  // Also called while the parts are being made.
  if (!label_) return;
  CElement* labelElement = label_->GetElement();
  if (!labelElement->IsAutoHeight() && !labelElement->IsAutoSize()) labelElement->SetHeight(Inner()->GetHeight());
}

#include "gui/widgets/items/icon_text_item.h"
#include "gui/widgets/element_tree.h"

#include <algorithm>

namespace {

constexpr int32_t kIconGap = 5;
constexpr int32_t kIconMargin = 2;
constexpr int32_t kMultiLineSlack = 4;
// A selected item that has not the focus shows the focused background this faintly.
constexpr uint8_t kSelectedAlpha = 0x14;

Alignment AlignmentOf(const ItemProperty& property) {
  switch (property.As<uint8_t>()) {
    case TEXT_ALIGN_CENTER: return Alignment::kCenter;
    case TEXT_ALIGN_RIGHT: return Alignment::kEnd;
    default: return Alignment::kStart;
  }
}

}  // namespace

CIconTextItem::CIconTextItem(CElement* parent) : CLabelWidget(parent) {
  icon_ = CElement::Create(Inner());
  textHolder_ = CElement::Create(Inner());
  label_ = CreateLabel(textHolder_, WidgetStyle::kDefaultText, VerticalTextAlign::kCenter);
  CElement* labelElement = label_->GetElement();
  labelElement->SetAutoSize(true);
  labelElement->SetAutoHeight(true);
  GetElement()->SetFocusable(true);
}

void CIconTextItem::ApplyProperties(PropertyList properties) {
  CWidget::ApplyProperties(properties);
  CElement* element = GetElement();
  CElement* labelElement = label_->GetElement();
  for (const ItemProperty& property : properties) {
    switch (property.id) {
      case PROP_TEXT_ALIGN: labelElement->SetHorizontalAlign(AlignmentOf(property)); break;
      case PROP_TEXT_VALIGN: labelElement->SetVerticalAlign(AlignmentOf(property)); break;
      case PROP_AUTO_HEIGHT:
      case PROP_MULTI_LINE:
        // The text breaks into lines at the holder's width, and the holder grows with them.
        labelElement->SetAutoSize(false);
        textHolder_->SetAutoHeight(true);
        fitsText_ = true;
        break;
      case PROP_AUTO_SIZE: labelElement->SetAutoSize(property.Flag()); break;
      case PROP_LABEL_X: labelElement->SetX(property.Int()); break;
      case PROP_TEXT_AUTO_SIZE:
        textHolder_->SetAutoSize(property.Flag());
        growsWithText_ = property.Flag();
        break;
      case PROP_ICON_SIZE: SetSize(icon_, property.Int(), property.Int()); break;
      case PROP_LABEL_WIDTH:
        labelWidth_ = property.Int();
        element->SetWidth(labelWidth_);
        break;
      case PROP_ICON_PLACEMENT: iconPlacement_ = property.As<ICON_PLACEMENT>(); break;
      case PROP_LABEL_BACKGROUND_COLOR: labelBackground_ = property.Color(); break;
      case PROP_LABEL_FOCUS_BACKGROUND_COLOR: labelFocusBackground_ = property.Color(); break;
      default: break;
    }
    ApplyItemProperty(property);
  }
  ApplyFont(label_, style_);
  if (!style_.background.normal) style_.background.normal = element->GetBackgroundColor();
  if (!labelBackground_) labelBackground_ = labelElement->GetBackgroundColor();
  savedAlpha_ = textHolder_->GetAlpha();
  labelElement->SetHeight(element->GetHeight());
  labelElement->SetWidth(element->GetWidth() - labelElement->GetX());
  UpdateVisualState();
}

void CIconTextItem::SetValue(WidgetValue value) {
  CWidget::SetValue(std::move(value));
  if (!HasValue(value_)) return;
  const std::optional<std::u16string> text = ValueToText(value_, valueKind_);
  if (!text) {
    label_->SetText(u"");
    return;
  }
  switch (iconPlacement_) {
    case ICON_ABOVE: return LayOutIconAbove(*text);
    case ICON_LEFT:
    case ICON_RIGHT: return LayOutIconBeside(*text);
    default: return LayOutTextOnly(*text);
  }
}

void CIconTextItem::SetText(std::u16string_view text) {
  if (iconPlacement_ == ICON_LEFT || iconPlacement_ == ICON_RIGHT) {
    // A text that is not the value must not move a holder that keeps its own size.
    if (textHolder_->IsAutoSize()) LayOutIconBeside(text);
    return;
  }
  LayOutTextOnly(text);
}

bool CIconTextItem::HasIcon() const {
  return std::ranges::any_of(kAllLooks, [this](Look look) { return style_.icon[look].id != 0; });
}

void CIconTextItem::LayOutTextOnly(std::u16string_view text) {
  CElement* element = GetElement();
  CElement* labelElement = label_->GetElement();
  if (growsWithText_) {
    labelElement->SetWidth(labelWidth_);
    label_->SetText(text);
    // The text keeps the same room on its right as on its left.
    const int32_t width = 2 * labelElement->GetX() + labelElement->GetWidth();
    textHolder_->SetWidth(width);
    element->SetWidth(width + 2 * GetPadding().x);
    return;
  }
  label_->SetText(text);
  if (fitsText_ && labelElement->GetHeight() > element->GetHeight()) {
    textHolder_->SetHeight(labelElement->GetHeight() + kMultiLineSlack);
    element->SetHeight(labelElement->GetHeight() + kMultiLineSlack);
  }
}

void CIconTextItem::LayOutIconBeside(std::u16string_view text) {
  CElement* element = GetElement();
  CElement* labelElement = label_->GetElement();
  if (growsWithText_) {
    labelElement->SetWidth(labelWidth_);
  } else {
    const int32_t width = element->GetWidth() - icon_->GetWidth() - kIconGap;
    textHolder_->SetWidth(width);
    labelElement->SetWidth(width);
  }
  label_->SetText(text);
  if (!HasIcon()) {
    if (growsWithText_) element->SetWidth(labelElement->GetWidth());
    return;
  }
  if (growsWithText_) element->SetWidth(icon_->GetWidth() + labelElement->GetWidth() + 2 * kIconMargin + kIconGap);
  textHolder_->SetWidth(labelElement->GetWidth());
  if (iconPlacement_ == ICON_LEFT) {
    icon_->SetX(kIconMargin);
    textHolder_->SetX(icon_->GetWidth() + kIconGap);
  } else {
    textHolder_->SetX(kIconMargin);
    icon_->SetX(textHolder_->GetWidth() + kIconGap);
  }
  const int32_t height = element->GetHeight();
  labelElement->SetY(height / 2 - labelElement->GetHeight() / 2);
  if (icon_->GetHeight() < height) icon_->SetY(height / 2 - icon_->GetHeight() / 2);
}

void CIconTextItem::LayOutIconAbove(std::u16string_view text) {
  CElement* labelElement = label_->GetElement();
  labelElement->SetWidth(labelWidth_);
  label_->SetText(text);
  if (!HasIcon()) return;
  const int32_t iconHeight = icon_->GetHeight();
  SetSize(GetElement(), labelWidth_, iconHeight + labelElement->GetHeight());
  SetPosition(icon_, {labelWidth_ / 2 - icon_->GetWidth() / 2, 0});
  SetPosition(textHolder_, {0, iconHeight});
  SetSize(textHolder_, labelWidth_, labelElement->GetHeight());
  SetPosition(labelElement, {labelWidth_ / 2 - labelElement->GetWidth() / 2, 0});
}

void CIconTextItem::OnWidthChanged() {
  CWidget::OnWidthChanged();
  // Also called while the parts are being made.
  if (!textHolder_) return;
  textHolder_->SetWidth(Inner()->GetWidth());
}

void CIconTextItem::OnHeightChanged() {
  CWidget::OnHeightChanged();
  // Also called while the parts are being made.
  if (!textHolder_) return;
  textHolder_->SetHeight(Inner()->GetHeight());
}

void CIconTextItem::OnSelectionChanged() {
  CWidget::OnSelectionChanged();
  UpdateVisualState();
}

Look CIconTextItem::ShowLook(Look look) {
  const bool onlySelected = IsOnlySelected(look);
  const Look shown = onlySelected ? Look::kFocused : look;
  CElement* element = GetElement();

  const ImageRef& image = style_.image[shown];
  if (image.IsSet()) {
    image.ShowOn(textHolder_);
  } else if (shown == Look::kNormal) {
    textHolder_->ShowImage(false);
  }
  if (!image.IsSet()) {
    gfx::Color background = style_.background[shown];
    if (onlySelected && background) background = (background & 0x00FFFFFF) | (uint32_t{kSelectedAlpha} << 24);
    // The normal look may clear the background; the others only set one.
    if (background != element->GetBackgroundColor() && (background || shown == Look::kNormal)) {
      element->SetBackgroundColor(background);
    }
  }

  CElement* labelElement = label_->GetElement();
  const bool plain = shown == Look::kNormal || shown == Look::kHover;
  if (shown != Look::kDisabled) {
    const gfx::Color labelBackground = plain ? labelBackground_ : labelFocusBackground_;
    if (labelBackground != labelElement->GetBackgroundColor() && (labelBackground || plain)) {
      labelElement->SetBackgroundColor(labelBackground);
    }
  }
  // A selected item keeps whatever alpha its text has; only its background is faint.
  if (!onlySelected) textHolder_->SetAlpha(savedAlpha_);

  const ImageRef& icon = style_.icon[shown];
  if (iconPlacement_ != ICON_NONE && icon.id != 0) {
    icon_->ShowImage(true);
    icon_->SetImageById(icon.set, icon.id);
  }
  return shown;
}

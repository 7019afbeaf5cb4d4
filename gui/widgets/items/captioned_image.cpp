#include "gui/widgets/items/captioned_image.h"
#include "gui/widgets/element_tree.h"

namespace {

constexpr int32_t kCaptionFontSize = 9;
// Until a text sizes it.
constexpr int32_t kInitialLabelWidth = 50;

}  // namespace

CCaptionedImage::CCaptionedImage(CElement* parent) : CImageItem(parent) {
  label_ = CreateLabel(base_, gfx::kWhite, VerticalTextAlign::kCenter, kCaptionFontSize);
}

void CCaptionedImage::ApplyProperties(PropertyList properties) {
  CImageItem::ApplyProperties(properties);
  for (const ItemProperty& property : properties) {
    if (property.id == PROP_IMAGE_TEXT_X) labelPosition_.x = property.Int();
    if (property.id == PROP_IMAGE_TEXT_Y) labelPosition_.y = property.Int();
  }
  CElement* element = label_->GetElement();
  SetBackgroundIfGiven(element, style_.background.normal);
  // The caption is always white, and its size is not scaled.
  ApplyFont(label_, style_);
  label_->SetFontSize(style_.fontSize != 0 ? style_.fontSize : kCaptionFontSize);
  label_->SetVerticalMode(VerticalTextAlign::kCenter);
  element->SetAutoSize(true);
  element->SetWidth(kInitialLabelWidth);
  element->SetForegroundColor(gfx::kWhite);
}

// The label keeps its own copy, so an empty value leaves the last text showing.
void CCaptionedImage::SetValue(WidgetValue value) {
  CWidget::SetValue(std::move(value));
  const std::u16string* text = std::get_if<std::u16string>(&value_);
  if (!text || text->empty()) return;
  label_->SetText(*text);

  CElement* element = label_->GetElement();
  if (labelPosition_ != kCentred) return SetPosition(element, labelPosition_);
  const CElement* content = base_;
  SetPosition(element, {(content->GetWidth() - 3) / 2 - element->GetWidth() / 2,
                        content->GetHeight() / 2 - element->GetHeight() / 2});
}

void CCaptionedImage::SetState(WidgetState state) {
  CImageItem::SetState(state);
  label_->GetElement()->SetVisible(state != WidgetState::kHidden);
}

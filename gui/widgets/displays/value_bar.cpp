#include "gui/widgets/displays/value_bar.h"
#include "gui/widgets/element_tree.h"
#include "gui/widgets/label_widget.h"

namespace {

constexpr gfx::Color kBarColor = 0xFFF08040;
constexpr uint32_t kDefaultFullScale = 100;

}  // namespace

CValueBar::CValueBar(CElement* parent) : CWidget(parent) {
  bar_ = CElement::Create(GetElement());
  SetPosition(bar_, {1, 1});
  bar_->SetWidth(2);
  bar_->SetVisible(true);
  GetElement()->SetBackgroundColor(gfx::kWhite);
}

void CValueBar::ApplyProperties(PropertyList properties) {
  CWidget::ApplyProperties(properties);
  SetBackgroundIfGiven(bar_, style_.background.normal);
}

// The bar is the value's share of the full scale, over the element less a pixel at each side.
void CValueBar::SetValue(WidgetValue value) {
  CWidget::SetValue(std::move(value));
  const uint64_t* number = std::get_if<uint64_t>(&value_);
  if (!number) return;
  const uint64_t fullScale = fullScale_ != 0 ? fullScale_ : kDefaultFullScale;
  // Beyond the full scale the bar stays full.
  const uint64_t percent = std::min<uint64_t>(*number * 100 / fullScale, 100);
  const int64_t room = std::max(GetElement()->GetWidth() - 2, 0);
  bar_->SetVisible(true);
  bar_->SetWidth(static_cast<int32_t>(room * static_cast<int64_t>(percent) / 100));
  bar_->SetBackgroundColor(kBarColor);
}

void CValueBar::SetState(WidgetState state) {
  CWidget::SetState(state);
  if (state == WidgetState::kDisabled) SetBackgroundIfGiven(bar_, style_.background.disabled);
}

void CValueBar::OnWidthChanged() {
  CWidgetBase::OnWidthChanged();
  bar_->SetWidth(Inner()->GetWidth() - 1);
}

void CValueBar::OnHeightChanged() {
  CWidgetBase::OnHeightChanged();
  bar_->SetHeight(Inner()->GetHeight() - 2);
}

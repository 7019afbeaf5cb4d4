#include "gui/widgets/items/separator_line.h"

#include "gui/runtime/separator_line_painter.h"

namespace {

constexpr int32_t kLineHeight = 2;

}  // namespace

CSeparatorLine::CSeparatorLine(CElement* parent) : CWidget(parent) {
  auto* painter = CreateControl<CSeparatorLinePainter>(Inner());
  painter->SetStyle(SeparatorStyle::kCentreLine);
  painter->SetVertical(false);
  line_ = painter->GetElement();
  line_->SetHeight(kLineHeight);
}

void CSeparatorLine::ApplyProperties(PropertyList properties) {
  CWidget::ApplyProperties(properties);
  const gfx::Color color = style_.text.normal;
  line_->SetForegroundColor(color != 0 ? color : gfx::kWhite);
}

void CSeparatorLine::OnWidthChanged() {
  CWidgetBase::OnWidthChanged();
  line_->SetX(0);
  line_->SetWidth(Inner()->GetWidth());
}

void CSeparatorLine::OnHeightChanged() {
  CWidgetBase::OnHeightChanged();
  line_->SetY(Inner()->GetHeight() / 2);
  line_->SetHeight(kLineHeight);
}

/*
 * A text bubble whose label keeps a border of 3 on each side. Sizes flow both ways: SetText fits
 * the bubble to the label, while a new bubble width reaches the label through OnWidthChanged.
 */
#include "gui/runtime/tooltip.h"

#include <algorithm>
#include <ranges>

#include "gui/runtime/screen_output.h"
#include "gui/runtime/theme.h"

namespace {

constexpr int32_t kInitialSize = 100;
constexpr int32_t kLabelWidth = 300;
constexpr int32_t kFontSize = 12;
constexpr int32_t kBorder = 3;

}  // namespace

CTooltip::CTooltip(CElement* parent) : CControl(parent), label_(CreateControl<CTextLabel>(GetElement())) {
  CElement& bubble = *GetElement();
  bubble.SetVisible(false);
  // The label exists by now, which OnWidthChanged relies on.
  bubble.SetWidth(kInitialSize);
  bubble.SetHeight(kInitialSize);
  bubble.SetBackgroundColor(theme::kTooltip);

  CElement& text = *label_->GetElement();
  text.SetPosition({kBorder, kBorder});
  text.SetWidth(kLabelWidth);
  text.SetForegroundColor(theme::kTooltipText);
  text.SetAutoHeight(true);
  label_->SetFontSize(ScaleY(kFontSize));
  label_->SetVerticalMode(VerticalTextAlign::kCenter);
  bubble.SetAutoHeight(true);
}

void CTooltip::SetText(std::u16string_view text) {
  CElement& label = *label_->GetElement();
  // Widgets hide the bubble by shrinking it to nothing.
  if (label.GetWidth() <= 0) label.SetWidth(kLabelWidth);
  label_->SetText(text);
  // A label of 300 makes the bubble 306, and OnWidthChanged then arrives at 300 again.
  GetElement()->SetWidth(label.GetWidth() + 2 * kBorder);
  GetElement()->SetHeight(label.GetHeight() + 2 * kBorder);
}

int32_t CTooltip::WidthFor(std::u16string_view text) const {
  int32_t widest = 0;
  for (const auto piece : std::views::split(text, u'\n')) {
    std::u16string_view line(piece.begin(), piece.end());
    // Lines may end in "\r\n"; the '\r' would otherwise be measured as a blank.
    if (line.ends_with(u'\r')) line.remove_suffix(1);
    widest = std::max(widest, MeasureText(line, label_->TextPaint()));
  }
  // Measuring drops the fraction of the last pixel, which the label would take for an overflow.
  return widest + 1 + 2 * kBorder;
}

void CTooltip::OnXChanged() { label_->GetElement()->SetX(kBorder); }

void CTooltip::OnYChanged() { label_->GetElement()->SetY(kBorder); }

void CTooltip::OnWidthChanged() { label_->GetElement()->SetWidth(GetElement()->GetWidth() - 2 * kBorder); }

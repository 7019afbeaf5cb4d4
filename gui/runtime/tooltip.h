// The one help bubble. Widgets fill, place, show and hide it; GetRootControl().GetTooltip() finds it.
#pragma once

#include <string_view>

#include "gui/runtime/text_label.h"

class CTooltip final : public CControl {
 public:
  explicit CTooltip(CElement* parent);

  // Sizes the bubble to hold the text.
  void SetText(std::u16string_view text);
  // The width at which the bubble holds each line of the text without wrapping it.
  int32_t WidthFor(std::u16string_view text) const;

  void OnXChanged() override;
  void OnYChanged() override;
  void OnWidthChanged() override;

 private:
  CTextLabel* label_;
};

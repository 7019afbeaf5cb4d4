// The base of the widgets whose look follows the pointer, the focus and the state, and what they do with their labels.
#pragma once

#include "gui/runtime/text_label.h"
#include "gui/widgets/widget.h"

class CLabelWidget : public CWidget {
 public:
  using CWidget::CWidget;

  void SetState(WidgetState state) override;
  void OnFocus() override;
  void OnBlur() override;
  // Only an enabled widget reacts to the pointer.
  void OnPointerEnter(const PointerEvent& event) override;
  void OnPointerLeave(const PointerEvent& event) override;

 protected:
  virtual void OnHoverStart(const PointerEvent&) {}
  virtual void OnHoverEnd(const PointerEvent&) {}

  // Enter activates; other keys navigate.
  bool HandleButtonKey(BROWSER_ACTION action);
};

inline constexpr int32_t kDefaultFontSize = 20;

// `fontSize` is in design pixels.
CTextLabel* CreateLabel(CElement* parent, gfx::Color color, VerticalTextAlign align,
                        int32_t fontSize = kDefaultFontSize);
void MakeSingleLine(CTextLabel* label);
void ApplyFont(CTextLabel* label, const WidgetStyle& style);
// PROP_TEXT_ALIGN and PROP_TEXT_VALIGN.
void ApplyTextAlignment(CTextLabel* label, const ItemProperty& property);
// For the one-line fields: PROP_TEXT_ALIGN as the vertical alignment, PROP_LABEL_X and PROP_LABEL_RIGHT_INSET.
void ApplyFieldProperty(CTextLabel* label, const ItemProperty& property);

// A colour of 0 keeps the one that is showing.
void SetTextColor(CTextLabel* label, gfx::Color color);
void SetBackgroundIfGiven(CElement* element, gfx::Color color);

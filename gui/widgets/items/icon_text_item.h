// What buttons and tree captions share: a text on a holder that shows the look's picture, and an icon beside it.
#pragma once

#include "gui/widgets/label_widget.h"

class CIconTextItem : public CLabelWidget {
 public:
  CTextLabel* GetLabel() const { return label_; }
  // Shows a text that is not the item's value.
  void SetText(std::u16string_view text);

  void ApplyProperties(PropertyList properties) override;
  void SetValue(WidgetValue value) override;
  CElement* GetContentElement() const override { return textHolder_; }
  void OnWidthChanged() override;
  void OnHeightChanged() override;
  void OnSelectionChanged() override;

 protected:
  explicit CIconTextItem(CElement* parent);

  // Called for each property in turn, after the shared ones have been read from it.
  virtual void ApplyItemProperty(const ItemProperty& property) = 0;
  void OnHoverStart(const PointerEvent& event) override { CControl::OnPointerEnter(event); }
  void OnHoverEnd(const PointerEvent& event) override { CControl::OnPointerLeave(event); }

  // A selected item that has neither the focus nor the pointer shows a faint form of the focused look.
  bool IsOnlySelected(Look look) const { return look == Look::kNormal && selected_; }
  // Everything but the colour of the text. Returns the look that is shown.
  Look ShowLook(Look look);

  CElement* icon_ = nullptr;
  CElement* textHolder_ = nullptr;
  CTextLabel* label_ = nullptr;
  bool growsWithText_ = false;

 private:
  bool HasIcon() const;
  void LayOutTextOnly(std::u16string_view text);
  void LayOutIconBeside(std::u16string_view text);
  void LayOutIconAbove(std::u16string_view text);

  ICON_PLACEMENT iconPlacement_ = ICON_NONE;
  int32_t labelWidth_ = 200;
  bool fitsText_ = false;
  gfx::Color labelBackground_ = 0;
  gfx::Color labelFocusBackground_ = 0;
  uint8_t savedAlpha_ = gfx::kOpaque;
};

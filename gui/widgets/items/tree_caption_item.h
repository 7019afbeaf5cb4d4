// A row with a text, an icon and, under the pointer, a badge at its right edge. It reports EVENT_ACTIVATE with
// kTreeBadgeAction (a click on the badge, or Delete) or kTreeItemAction (a double click, or F4).
#pragma once

#include "gui/widgets/items/icon_text_item.h"

class CTreeCaptionItem final : public CIconTextItem {
 public:
  explicit CTreeCaptionItem(CElement* parent);

  void Activate() override;
  void SetValue(WidgetValue value) override;
  void UpdateVisualState() override;
  bool HandleKey(BROWSER_ACTION action) override;
  void OnClick(const PointerEvent& event) override;
  void OnPointerState3(const PointerEvent& event) override;
  void OnPointerEnter(const PointerEvent& event) override;
  void OnPointerLeave(const PointerEvent& event) override;
  void OnBlur() override;

 private:
  void ApplyItemProperty(const ItemProperty& property) override;
  bool IsInActionZone(const PointerEvent& event) const;
  bool IsOnBadge(const PointerEvent& event) const;

  CElement* badge_;
  uint16_t badgeId_ = 0;
  uint16_t hotBadgeId_ = 0;
  bool pointerOnBadge_ = false;
};

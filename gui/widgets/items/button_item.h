// A button with a text and an optional icon. It reports EVENT_ACTIVATE, and on request focus and hovering.
#pragma once

#include "gui/widgets/items/icon_text_item.h"

class CButtonItem final : public CIconTextItem {
 public:
  explicit CButtonItem(CElement* parent) : CIconTextItem(parent) {}

  void Activate() override;
  void UpdateVisualState() override;
  bool HandleKey(BROWSER_ACTION action) override { return HandleButtonKey(action); }
  void OnClick(const PointerEvent& event) override;
  void OnFocus() override;
  void OnBlur() override;

 private:
  void ApplyItemProperty(const ItemProperty& property) override;
  void OnHoverStart(const PointerEvent& event) override;
  void OnHoverEnd(const PointerEvent& event) override;
  void ReportHoverEnd();

  bool activatesOnFocus_ = false;
  bool activatesUnfocusable_ = false;
  bool reportsHover_ = false;
};

// The scrolling rows of a form. The focus does not wrap.
#pragma once

#include "gui/widgets/containers/scrolling_container.h"

class CVerticalListContainer final : public CScrollingContainer {
 public:
  static constexpr char16_t kClassToken[] = u"CVerticalListContainer";

  explicit CVerticalListContainer(CElement* parent);

  // Scrolls to the last row and makes it the list's current one, without taking the keyboard focus.
  void ShowLastRow();

  void ApplyProperties(PropertyList properties) override;
  bool HandleKey(BROWSER_ACTION action) override;
  void OnNotify(WIDGET_NOTIFY code) override;

 private:
  void MoveFocus(Direction direction);
  CElement* ScrollToEnd(ScrollPlacement end);
  void PageUp();
  void PageDown();
  void ScrollByPage(int32_t distance);
};

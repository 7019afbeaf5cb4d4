// A scrolling row of items, such as a tab bar.
#pragma once

#include "gui/widgets/containers/scrolling_container.h"

class CHorizontalListContainer final : public CScrollingContainer {
 public:
  static constexpr char16_t kClassToken[] = u"CHorizontalListContainer";

  explicit CHorizontalListContainer(CElement* parent);

  void ApplyProperties(PropertyList properties) override;
  bool HandleKey(BROWSER_ACTION action) override;
  void OnNotify(WIDGET_NOTIFY code) override;

 private:
  bool MoveFocus(Direction direction);

  bool activatesOnFocus_ = false;
  bool wraps_ = true;
};

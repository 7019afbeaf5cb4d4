// What all containers do: remember where the focus is inside them, and move it on from there.
#pragma once

#include "gui/widgets/element_tree.h"
#include "gui/widgets/widget.h"

class CContainer : public CWidget {
 public:
  CElement* GetContentElement() const override { return host_; }

 protected:
  using CWidget::CWidget;

  // For NOTIFY_FOCUS_IN: links to the element that took the focus, and stands in for it towards the containers above.
  void AdoptFocus();
  // For NOTIFY_RELAYOUT.
  void RelayoutParent();

  // The next focusable element past the child that holds the focus. Null at the end, and before any child had it.
  CElement* FindPastFocus(Direction direction) const;
  // The first one from the other end, unless that is in the child that holds the focus.
  CElement* FindAfterWrapping(Direction direction) const;
  bool CycleFocus(Direction direction);

  static bool IsSideways(BROWSER_ACTION action) {
    return action == BROWSER_ACTION_LEFT || action == BROWSER_ACTION_RIGHT;
  }

  // The element in which the child widgets are made.
  CElement* host_ = nullptr;
};

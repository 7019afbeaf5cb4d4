// The base of the containers whose children lie in a scroll view and are kept in sight as the focus moves.
#pragma once

#include "gui/widgets/containers/container.h"
#include "gui/widgets/layouts/scroll_view.h"

class CScrollingContainer : public CContainer {
 public:
  CScrollView* GetScrollView() const { return scrollView_; }
  // On the screen.
  gfx::Rect GetVisibleArea() const { return Inner()->GetScreenRect(); }
  // Moves the children at once, and ends any scrolling that is under way.
  void ScrollTo(gfx::Point position);

  void OnWidthChanged() override;
  void OnHeightChanged() override;

 protected:
  CScrollingContainer(CElement* parent, DragAxis dragAxis);

  // The margin is the list's spacing, scaled along the axis.
  ScrollRequest RequestFor(const CElement* child, Axis axis, ScrollPlacement placement) const;
  // For Home and End, which keep from the edge the spacing that the layout leaves between the rows: scaled
  // horizontally, whichever the direction.
  ScrollRequest EdgeRequestFor(const CElement* child, Axis axis, ScrollPlacement placement) const;
  // Nothing when the element is in sight or is none of ours.
  std::optional<ScrollRequest> RequestToReveal(CElement* element, Axis axis) const;
  // False when there is no element.
  bool RevealAndFocus(CElement* element, Axis axis);
  // Home and End by the focus order.
  bool FocusEdge(BROWSER_ACTION action, Axis axis);

  CScrollView* scrollView_;
};

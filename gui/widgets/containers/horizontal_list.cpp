#include "gui/widgets/containers/horizontal_list.h"

#include "gui/widgets/layouts/list_layout.h"

CHorizontalListContainer::CHorizontalListContainer(CElement* parent) : CScrollingContainer(parent, DragAxis::kBoth) {
  SetClassToken(kClassToken);
  host_->SetAutoSize(true);
  host_->SetAutoWidth(true);
  AttachLayout<CVerticalListLayout>(host_)->SetOrientation(0);
}

void CHorizontalListContainer::ApplyProperties(PropertyList properties) {
  CWidget::ApplyProperties(properties);
  for (const ItemProperty& property : properties) {
    if (property.id == PROP_LIST_ACTIVATE_ON_FOCUS) activatesOnFocus_ = property.Flag();
    if (property.id == PROP_LIST_NO_WRAP) wraps_ = !property.Flag();
  }
  LayoutParameters stack = style_.layout;
  stack.orientation = ORIENTATION_HORIZONTAL;
  ApplyStackParameters(host_, stack);
}

bool CHorizontalListContainer::MoveFocus(Direction direction) {
  const bool forward = direction == Direction::kForward;
  CElement* found = FindPastFocus(direction);
  bool wrapped = false;
  if (!found) {
    if (!wraps_) {
      if (!forward) GetElement()->PostNotification(NOTIFY_KEY_LEFT);
      return false;
    }
    found = FindFocusableFrom(StartingChild(host_, direction), direction);
    wrapped = true;
  }
  if (!found) return false;

  if (IsInside(found, host_)) {
    const gfx::Rect visible = GetVisibleArea();
    const gfx::Rect rect = found->GetScreenRect();
    // Without a wrap the item comes in at the edge it moved towards; after one, at the edge it came from.
    const bool towardsEnd = forward != wrapped;
    if (towardsEnd && rect.right > visible.right) {
      ScrollChildIntoView(RequestFor(found, Axis::kHorizontal, ScrollPlacement::kEnd));
    } else if (!towardsEnd && rect.left < visible.left) {
      ScrollChildIntoView(RequestFor(found, Axis::kHorizontal, ScrollPlacement::kStart));
    }
  }
  GiveFocusTo(found);
  if (activatesOnFocus_) found->HandleKey(BROWSER_ACTION_SELECT);
  return true;
}

bool CHorizontalListContainer::HandleKey(BROWSER_ACTION action) {
  CApplication& application = GetApplication();
  switch (action) {
    case BROWSER_ACTION_RIGHT:
    case BROWSER_ACTION_DOWN: return MoveFocus(Direction::kForward);
    case BROWSER_ACTION_LEFT:
    case BROWSER_ACTION_UP: return MoveFocus(Direction::kBackward);
    case BROWSER_ACTION_HOME: {
      CElement* first = application.FindFocusNeighbour(FocusNeighbour::kFirstEnabled);
      if (!GiveFocusTo(first)) return false;
      const CElement* child = host_->GetFirstChild();
      if (child && child->GetScreenX() < GetVisibleArea().left) {
        ScrollChildIntoView(RequestFor(child, Axis::kHorizontal, ScrollPlacement::kStart));
      }
      return true;
    }
    case BROWSER_ACTION_END: {
      CElement* last = application.FindFocusNeighbour(FocusNeighbour::kLastEnabled);
      if (!GiveFocusTo(last)) return false;
      if (IsInside(last, host_) && last->GetScreenRect().right > GetVisibleArea().right) {
        ScrollChildIntoView(RequestFor(last, Axis::kHorizontal, ScrollPlacement::kEnd));
      }
      return true;
    }
    default: return false;
  }
}

void CHorizontalListContainer::OnNotify(WIDGET_NOTIFY code) {
  switch (code) {
    case NOTIFY_KEY_LEFT: HandleKey(BROWSER_ACTION_LEFT); return;
    case NOTIFY_KEY_RIGHT:
      // A row of items that does not wrap lets the key go on past its end.
      if (!HandleKey(BROWSER_ACTION_RIGHT) && !wraps_) GetElement()->PostNotification(code);
      return;
    case NOTIFY_FOCUS_IN:
      AdoptFocus();
      GetElement()->UpdateSelection();
      return;
    default: GetElement()->PostNotification(code); return;
  }
}

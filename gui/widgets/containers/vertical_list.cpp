/*
 * Moves the focus and the scroll position together through a column of rows. The rows are children
 * of host_, whose Y shifts against the list's own element: 0 at the start, negative once scrolled.
 * Keys reach HandleKey directly or through OnNotify, and lead to a step, a page or a jump to an
 * end. A step or a jump finds its target and scrolls by a request to the base class, whereas a
 * page moves host_ itself and then looks for a row to focus.
 */
#include "gui/widgets/containers/vertical_list.h"

#include "gui/widgets/layouts/list_layout.h"

namespace {

// After a page has scrolled, the first row that now begins inside the list takes the focus.
void FocusFirstRowInside(CElement* content, const CElement* list) {
  const int32_t top = list->GetScreenY();
  const int32_t bottom = top + list->GetHeight();
  for (CElement* child : content->Children()) {
    // A row with nothing focusable in it is passed over. If no row qualifies, the focus stays
    // where it was.
    CElement* found = CElement::FindFocusable(child);
    if (!found) continue;
    const int32_t foundTop = found->GetScreenY();
    if (foundTop > top && foundTop < bottom) {
      GiveFocusTo(found);
      return;
    }
  }
}

}  // namespace

CVerticalListContainer::CVerticalListContainer(CElement* parent) : CScrollingContainer(parent, DragAxis::kVertical) {
  SetClassToken(kClassToken);
  // Paging and ScrollToEnd compare the height of host_ with that of the list, so it has to follow
  // the rows.
  host_->SetAutoHeight(true);
  AttachLayout<CVerticalListLayout>(host_)->SetOrientation(1);
}

void CVerticalListContainer::ApplyProperties(PropertyList properties) {
  CWidget::ApplyProperties(properties);
  LayoutParameters stack = style_.layout;
  // Set on a copy, after the properties are read, so the rows stay in a column whatever
  // orientation the style holds.
  stack.orientation = ORIENTATION_VERTICAL;
  ApplyStackParameters(host_, stack);
}

void CVerticalListContainer::MoveFocus(Direction direction) {
  // Before any row has had the focus there is no row to move from.
  if (!GetElement()->GetLinkedElement()) return;
  CElement* found = FindPastFocus(direction);
  if (!found) {
    // Nothing focusable is left in this direction. Going to the very end still brings into view
    // any rows there that cannot take the focus.
    const bool forward = direction == Direction::kForward;
    GiveFocusTo(ScrollToEnd(forward ? ScrollPlacement::kEnd : ScrollPlacement::kStart));
    return;
  }
  // The target may lie outside the rows, and then there is nothing to scroll. Otherwise the list
  // scrolls only if the target sticks out on the side of the move: with 100 to 400 visible, a row
  // from 380 to 420 scrolls on a forward step.
  if (IsInside(found, host_)) {
    const gfx::Rect visible = GetVisibleArea();
    const gfx::Rect rect = found->GetScreenRect();
    if (direction == Direction::kBackward && rect.top < visible.top) {
      ScrollChildIntoView(RequestFor(found, Axis::kVertical, ScrollPlacement::kStart));
    } else if (direction == Direction::kForward && rect.bottom > visible.bottom) {
      ScrollChildIntoView(RequestFor(found, Axis::kVertical, ScrollPlacement::kEnd));
    }
  }
  GiveFocusTo(found);
}

void CVerticalListContainer::ScrollByPage(int32_t distance) {
  if (distance == 0) return;
  // A scroll or fling still under way could move host_ again after the jump, so both end first.
  StopScrolling();
  scrollView_->StopFling();
  host_->SetY(host_->GetY() + distance);
  FocusFirstRowInside(host_, GetElement());
}

// Example: the list covers 100 to 400 on the screen and a row begins at 380 with height 40. It
// crosses the edge, so the page is 280 and that row moves up to 100. Near the end, with 1000 of
// content at Y -600, the rest is 120, less than a page, so the distance is 1000 - 600 - 300 = 100
// and the content ends at the list's bottom edge.
void CVerticalListContainer::PageDown() {
  const CElement* list = GetElement();
  if (host_->GetHeight() < list->GetHeight()) return;
  const int32_t top = list->GetScreenY();
  const int32_t bottom = top + list->GetHeight();
  // A row that crosses the bottom edge will be the first one of the next page.
  int32_t page = list->GetHeight();
  for (const CElement* child : host_->Children()) {
    const int32_t childTop = child->GetScreenY();
    // Relies on the children standing in order from top to bottom.
    if (childTop > bottom) break;
    if (childTop + child->GetHeight() > bottom) {
      page = childTop - top;
      break;
    }
  }
  const int32_t rest = host_->GetHeight() + host_->GetY() - page;
  if (rest <= 0) return;
  const int32_t distance = rest > page ? page : host_->GetHeight() + host_->GetY() - list->GetHeight();
  ScrollByPage(-distance);
}

void CVerticalListContainer::PageUp() {
  const CElement* list = GetElement();
  if (host_->GetHeight() < list->GetHeight() || host_->GetY() == 0) return;
  const int32_t top = list->GetScreenY();
  const int32_t bottom = top + list->GetHeight();
  // A row that crosses the top edge will be the last one of the previous page.
  int32_t page = list->GetHeight();
  for (const CElement* child : host_->Children()) {
    const int32_t childTop = child->GetScreenY();
    if (childTop >= top) break;
    if (childTop + child->GetHeight() > top) {
      // With the list from 100 to 400 and a row ending at 120, the page is 280, which brings the
      // end of that row down to 400.
      page = bottom - (childTop + child->GetHeight());
      break;
    }
  }
  // The limit keeps host_ from passing 0: at Y -150 a page of 280 becomes 150.
  ScrollByPage(std::min(-host_->GetY(), page));
}

// Gives back the element to focus but does not focus it, which lets ShowLastRow share it with the
// keys. The result is null if no child is visible or the end child holds nothing focusable.
CElement* CVerticalListContainer::ScrollToEnd(ScrollPlacement end) {
  const bool last = end == ScrollPlacement::kEnd;
  CElement* child = FirstVisibleChild(host_, last ? Direction::kBackward : Direction::kForward);
  if (!child) return nullptr;
  if (host_->GetHeight() > GetVisibleArea().Height()) {
    ScrollChildIntoView(EdgeRequestFor(child, Axis::kVertical, end));
  }
  return last ? CElement::FindFocusableBackward(child) : CElement::FindFocusable(child);
}

void CVerticalListContainer::ShowLastRow() {
  CElement* found = ScrollToEnd(ScrollPlacement::kEnd);
  if (!found) return;
  // The list records the row as its current one, while the keyboard focus stays where it is.
  found->OnFocus();
  found->OnBlur();
}

// A key of the list counts as handled even when nothing could move.
bool CVerticalListContainer::HandleKey(BROWSER_ACTION action) {
  switch (action) {
    case BROWSER_ACTION_UP: MoveFocus(Direction::kBackward); return true;
    case BROWSER_ACTION_DOWN: MoveFocus(Direction::kForward); return true;
    case BROWSER_ACTION_PAGE_DOWN: PageDown(); return true;
    case BROWSER_ACTION_PAGE_UP: PageUp(); return true;
    case BROWSER_ACTION_HOME: GiveFocusTo(ScrollToEnd(ScrollPlacement::kStart)); return true;
    case BROWSER_ACTION_END: GiveFocusTo(ScrollToEnd(ScrollPlacement::kEnd)); return true;
    default: return false;
  }
}

void CVerticalListContainer::OnNotify(WIDGET_NOTIFY code) {
  switch (code) {
    case NOTIFY_RELAYOUT: RelayoutParent(); return;
    case NOTIFY_KEY_UP:
    case NOTIFY_KEY_DOWN:
    case NOTIFY_KEY_PAGE_UP:
    case NOTIFY_KEY_PAGE_DOWN:
    case NOTIFY_KEY_HOME:
    case NOTIFY_KEY_END: HandleKey(KeyOfNotification(code)); return;
    case NOTIFY_ENSURE_VISIBLE:
      if (const std::optional<ScrollRequest> request = RequestToReveal(LastFocusedElement, Axis::kVertical)) {
        // Stopped only if there is something to reveal, and before the jump, so that an older
        // scroll does not carry the list away again.
        StopScrolling();
        ScrollChildIntoViewNow(*request);
      }
      return;
    case NOTIFY_FOCUS_IN:
      AdoptFocus();
      GetElement()->UpdateSelection();
      return;
    // Named here to keep it out of the default case, which would post it on to the element.
    case NOTIFY_FOCUS_OUT: return;
    default: GetElement()->PostNotification(code); return;
  }
}

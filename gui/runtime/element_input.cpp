// How input reaches an element's owner, and the searches for the element that should get it.
#include "gui/runtime/element.h"

namespace {

using Link = CElement* (CElement::*)() const;

// Links can be made to form a ring; no real tree is this deep.
constexpr int kMaxLinkDepth = 64;

enum class Remembered : bool { kFirst, kSkipped };

CElement* SearchFocusable(CElement* start, Link sibling, Link child, int depth,
                          Remembered remembered = Remembered::kFirst) {
  if (depth > kMaxLinkDepth) return nullptr;
  for (CElement* element = start; element; element = (element->*sibling)()) {
    if (!element->IsVisible()) continue;
    if (element->GetOwner() && element->IsFocusable() && element->IsEnabled()) return element;
    CElement* linked = remembered == Remembered::kFirst ? element->GetLinkedElement() : nullptr;
    for (CElement* next : {linked, (element->*child)()}) {
      if (CElement* found = SearchFocusable(next, sibling, child, depth + 1, remembered)) return found;
    }
  }
  return nullptr;
}

void Select(CElement& element, bool selected) {
  element.SetSelected(selected);
  if (CControl* owner = element.GetOwner()) owner->OnSelectionChanged();
}

}  // namespace

void CElement::Bubble(void (CControl::*handler)(const PointerEvent&), const PointerEvent& event) {
  CElement* element = this;
  while (element && !element->owner_) element = element->parent_;
  if (element && !element->IsRetired()) (element->owner_.Get()->*handler)(event);
}

void CElement::OnButtonDown(const PointerEvent& event) { Bubble(&CControl::OnButtonDown, event); }
void CElement::OnButtonUp(const PointerEvent& event) { Bubble(&CControl::OnButtonUp, event); }
void CElement::OnButtonUpElsewhere(const PointerEvent& event) { Bubble(&CControl::OnButtonUpElsewhere, event); }
void CElement::OnPointerEnter(const PointerEvent& event) { Bubble(&CControl::OnPointerEnter, event); }
void CElement::OnPointerLeave(const PointerEvent& event) { Bubble(&CControl::OnPointerLeave, event); }

void CElement::OnClick(const PointerEvent& event) {
  if (CControl* owner = ActiveOwner()) owner->OnClick(event);
}

void CElement::OnPointerState3(const PointerEvent& event) {
  if (CControl* owner = ActiveOwner()) owner->OnPointerState3(event);
}

void CElement::OnDrag(const PointerEvent& event) {
  if (CControl* owner = ActiveOwner()) owner->OnDrag(event);
}

bool CElement::HandleKey(BROWSER_ACTION action) {
  CControl* owner = ActiveOwner();
  return owner && owner->HandleKey(action);
}

void CElement::OnFocus() {
  if (CControl* owner = ActiveOwner()) owner->OnFocus();
}

void CElement::OnBlur() {
  if (CControl* owner = ActiveOwner()) owner->OnBlur();
}

void CElement::OnTimer(int32_t timerId) {
  if (CControl* owner = ActiveOwner()) owner->OnTimer(timerId);
}

CElement* CElement::HitTest(int32_t x, int32_t y, HitFilter filter) {
  if (!visible_) return nullptr;
  const bool inside = ContainsPoint(x, y);
  if (inside || !clipChildren_) {
    for (CElement* child = lastChild_; child; child = child->previousSibling_) {
      CElement* hit = child->HitTest(x, y, filter);
      if (hit && (filter == HitFilter::kAnyElement || hit->pointerTarget_)) return hit;
    }
  }
  return inside ? this : nullptr;
}

CElement* CElement::FindFocusable(CElement* start) {
  return SearchFocusable(start, &CElement::GetNextSibling, &CElement::GetFirstChild, 0);
}

CElement* CElement::FindFocusableInOrder(CElement* start) {
  return SearchFocusable(start, &CElement::GetNextSibling, &CElement::GetFirstChild, 0, Remembered::kSkipped);
}

CElement* CElement::FindFocusableBackwardInOrder(CElement* start) {
  return SearchFocusable(start, &CElement::GetPreviousSibling, &CElement::GetLastChild, 0, Remembered::kSkipped);
}

CElement* CElement::FindFocusableBackward(CElement* start) {
  return SearchFocusable(start, &CElement::GetPreviousSibling, &CElement::GetLastChild, 0);
}

void CElement::UpdateSelection() {
  if (!trackingSelection_) return;
  if (CElement* previous = selectedElement_) {
    selectedElement_ = nullptr;
    Select(*previous, false);
  }
  CElement* last = linked_;
  if (!last) return;
  for (int depth = 0; last->linked_ && depth < kMaxLinkDepth; ++depth) last = last->linked_;
  selectedElement_ = last;
  Select(*last, true);
}

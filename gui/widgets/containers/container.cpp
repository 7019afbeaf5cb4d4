#include "gui/widgets/containers/container.h"

void CContainer::AdoptFocus() {
  CElement* element = GetElement();
  element->SetLinkedElement(LastFocusedElement);
  LastFocusedElement = element;
  element->PostNotification(NOTIFY_FOCUS_IN);
}

void CContainer::RelayoutParent() {
  CElement* element = GetElement();
  if (CElement* parent = element->GetParent()) {
    if (CLayout* layout = parent->GetLayout()) layout->ApplyItemOrder(parent);
    CElement* owned = parent;
    while (owned && !owned->GetOwner()) owned = owned->GetParent();
    if (owned) owned->Notify(NOTIFY_RELAYOUT);
  }
  element->Invalidate();
}

CElement* CContainer::FindPastFocus(Direction direction) const {
  CElement* holder = ChildHolding(host_, GetElement()->GetLinkedElement());
  if (!holder) return nullptr;
  return FindFocusableFrom(NeighbourOf(holder, direction), direction);
}

CElement* CContainer::FindAfterWrapping(Direction direction) const {
  CElement* found = FindFocusableFrom(StartingChild(host_, direction), direction);
  CElement* holder = ChildHolding(host_, GetElement()->GetLinkedElement());
  if (holder && IsInside(found, holder)) return nullptr;
  return found;
}

bool CContainer::CycleFocus(Direction direction) {
  CElement* found = FindPastFocus(direction);
  if (!found) found = FindAfterWrapping(direction);
  return GiveFocusTo(found);
}

#include "gui/widgets/element_tree.h"

#include "gui/runtime/application.h"

bool IsInside(const CElement* element, const CElement* ancestor) {
  if (!ancestor) return false;
  for (; element; element = element->GetParent()) {
    if (element == ancestor) return true;
  }
  return false;
}

CElement* ChildHolding(const CElement* parent, CElement* element) {
  if (!parent) return nullptr;
  for (; element; element = element->GetParent()) {
    if (element->GetParent() == parent) return element;
  }
  return nullptr;
}

CElement* OwnedAncestor(const CElement* element) {
  CElement* ancestor = element ? element->GetParent() : nullptr;
  while (ancestor && !ancestor->GetOwner()) ancestor = ancestor->GetParent();
  return ancestor;
}

CElement* NeighbourOf(const CElement* element, Direction direction) {
  if (!element) return nullptr;
  return direction == Direction::kForward ? element->GetNextSibling() : element->GetPreviousSibling();
}

CElement* StartingChild(const CElement* parent, Direction direction) {
  if (!parent) return nullptr;
  return direction == Direction::kForward ? parent->GetFirstChild() : parent->GetLastChild();
}

CElement* FirstVisibleChild(const CElement* parent, Direction direction) {
  CElement* child = StartingChild(parent, direction);
  while (child && !child->IsVisible()) child = NeighbourOf(child, direction);
  return child;
}

CElement* FindFocusableFrom(CElement* start, Direction direction) {
  return direction == Direction::kForward ? CElement::FindFocusable(start) : CElement::FindFocusableBackward(start);
}

bool OfferKeyToAncestors(const CElement* element, BROWSER_ACTION action) {
  for (CElement* ancestor = element ? element->GetParent() : nullptr; ancestor; ancestor = ancestor->GetParent()) {
    if (ancestor->GetOwner() && ancestor->HandleKey(action)) return true;
  }
  return false;
}

bool GiveFocusTo(CElement* element) {
  if (!element) return false;
  GetApplication().SetFocus(element);
  return true;
}

gfx::Point PositionOf(const CElement* element) { return {element->GetX(), element->GetY()}; }

gfx::Point PointerIn(const CElement* element) {
  const gfx::Point pointer = GetApplication().GetPointerPosition();
  return {pointer.x - element->GetScreenX(), pointer.y - element->GetScreenY()};
}

void SetPosition(CElement* element, gfx::Point position) { element->SetPosition(position); }

void SetSize(CElement* element, int32_t width, int32_t height) {
  element->SetWidth(width);
  element->SetHeight(height);
}

gfx::Point Interpolate(gfx::Point from, gfx::Point to, double share) {
  const auto between = [share](int32_t a, int32_t b) {
    return static_cast<int32_t>(a + (static_cast<double>(b) - a) * share);
  };
  return {between(from.x, to.x), between(from.y, to.y)};
}

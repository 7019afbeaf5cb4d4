// Questions about the element tree that widgets keep asking.
#pragma once

#include "gui/runtime/element.h"

enum class Direction : uint8_t { kBackward, kForward };

// True also for the ancestor itself; false for null.
bool IsInside(const CElement* element, const CElement* ancestor);
// The child of `parent` in whose subtree the element lies, or null.
CElement* ChildHolding(const CElement* parent, CElement* element);
// The nearest element above that has an owner, or null.
CElement* OwnedAncestor(const CElement* element);

CElement* NeighbourOf(const CElement* element, Direction direction);
// The child at which a walk in this direction begins.
CElement* StartingChild(const CElement* parent, Direction direction);
CElement* FirstVisibleChild(const CElement* parent, Direction direction);
CElement* FindFocusableFrom(CElement* start, Direction direction);

// Offers a key to the owners above the element until one uses it.
bool OfferKeyToAncestors(const CElement* element, BROWSER_ACTION action);
// False when there is no element.
bool GiveFocusTo(CElement* element);

gfx::Point PositionOf(const CElement* element);
// Where the pointer is, from the element's top left. Pointer events give positions relative to the element that was hit
// first, which may be one of the element's parts.
gfx::Point PointerIn(const CElement* element);
void SetPosition(CElement* element, gfx::Point position);
void SetSize(CElement* element, int32_t width, int32_t height);
// The point `share` of the way, cut towards zero.
gfx::Point Interpolate(gfx::Point from, gfx::Point to, double share);

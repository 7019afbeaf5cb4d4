#include "gui/widgets/layouts/tile_layout.h"

#include <algorithm>
#include <vector>

namespace {

// Tiles laid out from the bottom right keep this far from the right edge, and this far from each other, whatever the
// margins and spacing say.
constexpr int32_t kRightToLeftMargin = 10;
constexpr int32_t kRightToLeftSpacing = 15;

// The right and the bottom edge of a spot are outside it, so tiles that only touch do not overlap.
const gfx::Rect* FirstOverlapped(const gfx::Rect& spot, std::span<const gfx::Rect> taken) {
  if (spot.IsEmpty()) return nullptr;
  for (const gfx::Rect& other : taken) {
    if (!other.IsEmpty() && spot.Overlaps(other)) return &other;
  }
  return nullptr;
}

gfx::Rect RectOf(const CElement* child) {
  return gfx::Rect::FromSize(child->GetX(), child->GetY(), child->GetWidth(), child->GetHeight());
}

}  // namespace

gfx::Rect CTileLayout::FindSpot(const CElement* element, const CElement* child,
                                std::span<const gfx::Rect> taken) const {
  const int32_t width = child->GetWidth();
  const int32_t height = child->GetHeight();
  gfx::Point at = fromBottomRight_
                      ? gfx::Point{element->GetWidth() - width - kRightToLeftMargin, element->GetHeight() - height}
                      : gfx::Point{margin_.x, margin_.y};
  // Every step moves the spot right or down past a tile, so there are at most two steps for each tile.
  for (size_t steps = 0; steps <= 2 * taken.size(); ++steps) {
    const gfx::Rect spot = gfx::Rect::FromSize(at.x, at.y, width, height);
    const gfx::Rect* other = FirstOverlapped(spot, taken);
    if (!other) return spot;
    if (fromBottomRight_) {
      at.x = other->left - width - kRightToLeftSpacing;
      if (at.x < 0) at = {margin_.x, spacing_.y + other->bottom};
    } else {
      at.x = spacing_.x + other->right;
      if (at.x + width > element->GetWidth()) at = {margin_.x, spacing_.y + other->bottom};
    }
  }
  return gfx::Rect::FromSize(at.x, at.y, width, height);
}

int32_t CTileLayout::PlaceItems(CElement* element) {
  std::vector<gfx::Rect> taken;
  taken.reserve(items_.size());
  std::vector<CElement*> order(items_.begin(), items_.end());
  if (fromBottomRight_) std::reverse(order.begin(), order.end());

  for (const CElement* child : order) {
    if (child->IsLayoutManaged()) taken.push_back(RectOf(child));
  }
  for (CElement* child : order) {
    if (child->IsLayoutManaged()) continue;
    const gfx::Rect spot = FindSpot(element, child, taken);
    Place(child, {spot.left, spot.top});
    taken.push_back(spot);
  }
  return MeasureLeadingVisibleRun();
}

int32_t CTileLayout::MeasureLeadingVisibleRun() const {
  int32_t top = 0;
  int32_t bottom = 0;
  bool first = true;
  for (const CElement* child : items_) {
    if (!child->IsVisible()) break;
    const int32_t childTop = child->GetY();
    const int32_t childBottom = childTop + child->GetHeight();
    top = first ? childTop : std::min(top, childTop);
    bottom = first ? childBottom : std::max(bottom, childBottom);
    first = false;
  }
  return ExtentOf(top, bottom, margin_.y);
}

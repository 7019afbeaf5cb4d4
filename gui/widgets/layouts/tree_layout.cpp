#include "gui/widgets/layouts/tree_layout.h"

#include <algorithm>
#include <optional>

// The title comes first, as the first child; each row is indented under it.
int32_t CTreeLayout::PlaceItems(CElement* element) {
  int32_t at = margin_.y;
  std::optional<int32_t> top;
  int32_t bottom = 0;
  for (CElement* child : element->Children()) {
    if (!child->IsVisible() || child->IsLayoutManaged()) continue;
    Place(child, {margin_.x + kIndent, at});
    top = std::min(top.value_or(at), at);
    bottom = std::max(bottom, at + child->GetHeight());
    at += child->GetHeight() + spacing_.y;
  }
  return ExtentOf(top.value_or(0), bottom, margin_.y);
}

#include "gui/widgets/layouts/item_layout.h"

#include <algorithm>

#include "gui/runtime/screen_output.h"

namespace {

// While the children move, an element that follows their extent would measure them all after each one: that makes a
// pass quadratic. It measures once, afterwards.
class AutoSizeSuspension {
 public:
  explicit AutoSizeSuspension(CElement* element)
      : element_(element),
        size_(element->IsAutoSize()),
        width_(element->IsAutoWidth()),
        height_(element->IsAutoHeight()) {
    element->SetAutoSize(false);
    element->SetAutoWidth(false);
    element->SetAutoHeight(false);
  }
  AutoSizeSuspension(const AutoSizeSuspension&) = delete;
  AutoSizeSuspension& operator=(const AutoSizeSuspension&) = delete;
  ~AutoSizeSuspension() {
    element_->SetAutoSize(size_);
    element_->SetAutoWidth(width_);
    element_->SetAutoHeight(height_);
  }

 private:
  CElement* element_;
  bool size_;
  bool width_;
  bool height_;
};

}  // namespace

void CItemLayout::LayOut(CElement* element) {
  // Each child that a pass moves asks its parent for another pass.
  if (placing_ || !element || LayoutBatch::Postpone(element, LayoutBatch::kLayOut)) return;
  placing_ = true;
  {
    const AutoSizeSuspension suspension(element);
    extent_ = PlaceItems(element);
  }
  placing_ = false;
  measuring_ = true;
  element->SizeToChildren();
  measuring_ = false;
}

void CItemLayout::OnElementResized(CElement* element) {
  // The size that this pass has just measured cannot move children whose places do not depend on it.
  if (measuring_ && !PlacesByOwnSize()) return;
  LayOut(element);
}

void CItemLayout::OnChildAdded(CElement* element, CElement* child) {
  AppendItem(child);
  LayOut(element);
}

void CItemLayout::OnChildRemoved(CElement* element, CElement* child) {
  // A removed child is retired with its subtree; it must never be linked back.
  std::erase(items_, child);
  LayOut(element);
}

void CItemLayout::ApplyItemOrder(CElement* element) {
  if (items_.empty()) return;
  // Only the element's own children can be re-linked; anything else in the list has left it.
  std::erase_if(items_, [element](const CElement* item) { return item->GetParent() != element; });
  // The children that are no items (a container's own parts) stay in front of the items, in their order.
  CElement* child = element->GetFirstChild();
  while (child && std::find(items_.begin(), items_.end(), child) == items_.end()) child = child->GetNextSibling();
  bool inOrder = true;
  for (CElement* item : items_) {
    if (item != child) {
      inOrder = false;
      break;
    }
    child = child->GetNextSibling();
  }
  if (!inOrder || child) {
    for (CElement* item : items_) element->MoveChildToEnd(item);
  }
  LayOut(element);
}

void CItemLayout::Place(CElement* child, gfx::Point position) {
  if (child->GetX() == position.x && child->GetY() == position.y) return;
  child->SetPosition(position);
}

namespace {

void SetOrientationIfGiven(CLayout& layout, ORIENTATION orientation) {
  if (orientation != ORIENTATION_NONE) layout.SetOrientation(orientation == ORIENTATION_VERTICAL ? 1 : 0);
}

}  // namespace

void ApplyGridParameters(CElement* element, const LayoutParameters& parameters) {
  CLayout* layout = element ? element->GetLayout() : nullptr;
  if (!layout) return;
  layout->SetMarginX(ScaleX(parameters.marginX));
  layout->SetMarginY(ScaleY(parameters.marginY));
  layout->SetSpacingX(ScaleX(parameters.spacingX));
  layout->SetSpacingY(ScaleY(parameters.spacingY));
  element->RequestLayout();
}

void ApplyStackParameters(CElement* element, const LayoutParameters& parameters) {
  CLayout* layout = element ? element->GetLayout() : nullptr;
  if (!layout) return;
  SetOrientationIfGiven(*layout, parameters.orientation);
  layout->SetMargin(ScaleX(parameters.listMargin));
  layout->SetSpacing(ScaleX(parameters.listSpacing));
  element->RequestLayout();
}

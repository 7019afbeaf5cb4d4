#include "gui/widgets/layouts/reorder_layout.h"

#include <algorithm>
#include <optional>

#include "gui/widgets/element_tree.h"
#include "gui/widgets/widget.h"

namespace {

// The children of these layouts are all widgets.
CWidget* WidgetOf(const CElement* element) { return element ? static_cast<CWidget*>(element->GetOwner()) : nullptr; }

int32_t Along(gfx::Point point, bool vertical) { return vertical ? point.y : point.x; }
int32_t LengthAlong(const CElement* element, bool vertical) {
  return vertical ? element->GetHeight() : element->GetWidth();
}

// Children that change their size make the content lay out once, at the end of the pass, however many they are.
class RelayoutListener final : public CElementListener {
 public:
  explicit RelayoutListener(CElement* content) : content_(content) {}
  void Run() override {
    if (content_) content_->RequestLayout();
  }

 private:
  Weak<CElement> content_;
};

}  // namespace

bool CReorderLayout::IsBeingDragged(const CElement* child) {
  CWidget* widget = WidgetOf(child);
  return widget && widget->GetDragMode() == DragMode::kMove && widget->DragTracker().IsTracking();
}

// A child is added while its widget is still being made, so the widget is made draggable by the passes after that.
void CReorderLayout::OnChildAdded(CElement* element, CElement* child) {
  child->SetLayoutManaged(true);
  adding_ = child;
  CItemLayout::OnChildAdded(element, child);
  adding_ = nullptr;
  // The children's moves are the layout's own business, so the element would not lay out when one grows.
  if (!relayout_) relayout_ = MakeRef<RelayoutListener>(element);
  child->AddListener(relayout_, ELEMENT_CHANGE_WIDTH | ELEMENT_CHANGE_HEIGHT);
  const Weak<CElement> content = element;
  const Weak<CElement> moved = child;
  child->AddListener(this, ELEMENT_CHANGE_X | ELEMENT_CHANGE_Y, [this, content, moved] {
    if (content && moved) OnChildMoved(content, moved);
  });
}

void CReorderLayout::MakeDraggable(CElement* child) const {
  if (child == adding_) return;
  child->SetPointerTarget(true);
  CWidget* widget = WidgetOf(child);
  if (!widget || widget->GetDragMode() == DragMode::kMove) return;
  widget->SetDragMode(DragMode::kMove);
  widget->DragTracker().SetAxis(ReordersVertically() ? DragAxis::kVertical : DragAxis::kBoth);
}

void CReorderLayout::OnChildRemoved(CElement* element, CElement* child) {
  child->SetPointerTarget(false);
  child->SetLayoutManaged(false);
  if (CWidget* widget = WidgetOf(child)) widget->SetDragMode(DragMode::kNone);
  if (dragged_ == child) dragged_ = nullptr;
  CItemLayout::OnChildRemoved(element, child);
}

size_t CReorderLayout::IndexOf(const CElement* child) const {
  return static_cast<size_t>(std::ranges::find(items_, child) - items_.begin());
}

void CReorderLayout::AssignSlot(size_t index, gfx::Point slot) {
  if (index >= items_.size()) return;
  CElement* child = items_[index];
  if (slots_.size() != items_.size()) slots_.resize(items_.size());
  slots_[index] = slot;
  MakeDraggable(child);
  if (dragged_ == child && IsBeingDragged(child)) return;
  Place(child, slot);
}

gfx::Point CReorderLayout::SlotOf(const CElement* child) const {
  const size_t index = IndexOf(child);
  return index < slots_.size() ? slots_[index] : PositionOf(child);
}

size_t CReorderLayout::VisibleNeighbour(size_t index, int32_t step) const {
  for (size_t i = index + step; i < items_.size(); i += step) {
    if (items_[i]->IsVisible()) return i;
  }
  return items_.size();
}

void CReorderLayout::OnChildMoved(CElement* element, CElement* child) {
  if (!IsBeingDragged(child)) return;
  dragged_ = child;
  const gfx::Point position = PositionOf(child);
  const gfx::Point confined = Confine(element, child);
  if (confined != position) {
    // Moving it schedules this listener again.
    SetPosition(child, confined);
    return;
  }
  // A fast pointer may pass several neighbours in one pass, but never more than there are: in a flow that wraps, the
  // neighbours on either side can both lie behind the dragged child, and the child must not swap to and fro.
  for (size_t swaps = 0; swaps < items_.size(); ++swaps) {
    if (!SwapWithNeighbour(element, child, +1) && !SwapWithNeighbour(element, child, -1)) break;
  }
}

// The dragged child takes the place of its neighbour once it has passed the neighbour's middle.
bool CReorderLayout::SwapWithNeighbour(CElement* element, CElement* child, int32_t step) {
  const bool vertical = ReordersVertically();
  const size_t index = IndexOf(child);
  if (index >= items_.size()) return false;
  const int32_t at = Along(PositionOf(child), vertical);
  const int32_t length = LengthAlong(child, vertical);
  const int32_t slot = Along(SlotOf(child), vertical);
  // Exactly half way back is no move, or a child just swapped forward would swap back at once.
  const bool movedOn = step > 0 ? at >= slot + length / 2 : at + length / 2 < slot;
  if (!movedOn) return false;

  const size_t other = VisibleNeighbour(index, step);
  if (other >= items_.size()) return false;
  const CElement* neighbour = items_[other];
  const int32_t middle = Along(PositionOf(neighbour), vertical) + LengthAlong(neighbour, vertical) / 2;
  const bool passed = step > 0 ? middle <= at + length : middle >= at;
  if (!passed) return false;

  std::swap(items_[index], items_[other]);
  LayOut(element);
  return true;
}

std::vector<CElement*> CReorderLayout::Settle(CElement* element) {
  dragged_ = nullptr;
  LayOut(element);
  ApplyItemOrder(element);
  return items_;
}

int32_t CFlowLayout::PlaceItems(CElement* element) {
  gfx::Point at = margin_;
  int32_t rowHeight = 0;
  int32_t bottom = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    CElement* child = items_[i];
    if (!child->IsVisible()) continue;
    // A child too wide for any row still starts one of its own.
    if (at.x + child->GetWidth() + spacing_.x > element->GetWidth()) {
      at = {margin_.x, at.y + rowHeight + spacing_.y};
      rowHeight = 0;
    }
    AssignSlot(i, at);
    rowHeight = std::max(rowHeight, child->GetHeight());
    bottom = std::max(bottom, at.y + child->GetHeight());
    at.x += child->GetWidth() + spacing_.x;
  }
  return bottom == 0 ? 0 : bottom + margin_.y;
}

gfx::Point CFlowLayout::Confine(const CElement* element, const CElement* child) const {
  const gfx::Point at = PositionOf(child);
  const auto confine = [](int32_t value, int32_t low, int32_t high) { return std::max(low, std::min(value, high)); };
  return {confine(at.x, margin_.x, element->GetWidth() - margin_.x - child->GetWidth()),
          confine(at.y, margin_.y, element->GetHeight() - margin_.y - child->GetHeight())};
}

int32_t CBoxLayout::PlaceItems(CElement*) {
  int32_t at = margin_;
  std::optional<int32_t> start;
  int32_t end = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    CElement* child = items_[i];
    if (!child->IsVisible()) continue;
    const gfx::Point position = PositionOf(child);
    const gfx::Point slot = vertical_ ? gfx::Point{position.x, at} : gfx::Point{at, position.y};
    AssignSlot(i, slot);
    const int32_t length = LengthAlong(child, vertical_);
    if (!start) start = at;
    end = at + length;
    at += length + spacing_;
  }
  return ExtentOf(start.value_or(0), end, margin_);
}

gfx::Point CBoxLayout::Confine(const CElement* element, const CElement* child) const {
  gfx::Point at = PositionOf(child);
  const gfx::Point slot = SlotOf(child);
  const auto confine = [](int32_t value, int32_t low, int32_t high) { return std::max(low, std::min(value, high)); };
  // Across the stack the child snaps back; along it, it stays inside the stack.
  if (vertical_) {
    at.x = slot.x;
    at.y = confine(at.y, margin_, std::max(margin_, GetExtent() - margin_ - child->GetHeight()));
  } else {
    at.y = slot.y;
    at.x = confine(at.x, margin_, std::max(margin_, GetExtent() - margin_ - child->GetWidth()));
  }
  (void)element;
  return at;
}

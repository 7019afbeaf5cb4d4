// An element's position and size, and what follows from them.
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "gui/runtime/compositor.h"
#include "gui/runtime/element.h"
#include "gui/runtime/scene.h"

namespace {

std::optional<int32_t> AlignedPosition(Alignment alignment, int32_t margin, int32_t size, std::optional<int32_t> room) {
  if (alignment == Alignment::kStart) return margin;
  if (alignment == Alignment::kNone || !room) return std::nullopt;
  return alignment == Alignment::kCenter ? (*room - size) / 2 : *room - margin - size;
}

int32_t ShiftIntoRange(int32_t start, int32_t end, int32_t rangeStart, int32_t rangeEnd) {
  if (start < rangeStart) return rangeStart - start;
  return end > rangeEnd ? rangeEnd - end : 0;
}

struct PostponedLayout {
  Weak<CElement> element;
  int32_t depth;
};

struct LayoutBatchState {
  int32_t open = 0;
  std::vector<PostponedLayout> waiting;
  const CElement* running = nullptr;  // its own work, asked for while it runs, is done at once
};

LayoutBatchState& Batch() {
  static auto& state = *new LayoutBatchState;
  return state;
}

int32_t DepthOf(const CElement* element) {
  int32_t depth = 0;
  for (const CElement* ancestor = element->GetParent(); ancestor; ancestor = ancestor->GetParent()) ++depth;
  return depth;
}

}  // namespace

LayoutBatch::LayoutBatch() { ++Batch().open; }

LayoutBatch::~LayoutBatch() {
  LayoutBatchState& batch = Batch();
  if (batch.open > 1) {
    --batch.open;
    return;
  }
  // The batch stays open while it ends: what the work asks for joins the next round instead of running many times.
  // A child's work changes its size, which its parent then takes into account, so the deepest go first.
  while (!batch.waiting.empty()) {
    std::vector<PostponedLayout> round = std::move(batch.waiting);
    batch.waiting.clear();
    std::stable_sort(round.begin(), round.end(),
                     [](const PostponedLayout& a, const PostponedLayout& b) { return a.depth > b.depth; });
    for (const PostponedLayout& entry : round) {
      CElement* element = entry.element.Get();
      if (!element) continue;
      const uint8_t work = std::exchange(element->postponed_, 0);
      const CElement* outer = std::exchange(batch.running, element);
      if (work & kMeasure) element->SizeToChildren();
      if ((work & kLayOut) && element->layout_) {
        element->layout_->LayOut(element);
        // Owners that read the layout's result when they asked for it read an old one: they hear of the new one.
        element->NotifyListeners(ELEMENT_CHANGE_CONTENT);
      }
      batch.running = outer;
    }
  }
  --batch.open;
}

bool LayoutBatch::Postpone(CElement* element, Work work) {
  LayoutBatchState& batch = Batch();
  if (batch.open == 0 || element == batch.running) return false;
  if (element->postponed_ == 0) batch.waiting.push_back({element, DepthOf(element)});
  element->postponed_ |= work;
  return true;
}

void CElement::Move(gfx::Point position, uint32_t changes) {
  const bool moves = position != gfx::Point{x_, y_};
  if (moves) {
    DamageSubtree();
    x_ = position.x;
    y_ = position.y;
    UpdateScreenPosition();
    DamageSubtree();
  }
  NotifyListeners(changes);
  if (owner_ && (changes & ELEMENT_CHANGE_X)) owner_->OnXChanged();
  if (owner_ && (changes & ELEMENT_CHANGE_Y)) owner_->OnYChanged();
  if (moves && parent_) parent_->ChildGeometryChanged(!layoutManaged_);
}

void CElement::UpdateScreenPosition() {
  const gfx::Point base = origin_ ? origin_->screen_ : gfx::Point{};
  screen_ = {base.x + x_, base.y + y_};
  // It may have come onto the screen, where it needs its layer back.
  if (changed_ && hasLayer_) GetApplication().RequestEvent(APP_EVENT_REPAINT);
  for (CElement* child : Children()) child->UpdateScreenPosition();
}

void CElement::SetOrigin(CElement* origin) {
  DamageSubtree();
  origin_ = origin;
  UpdateScreenPosition();
  DamageSubtree();
  Invalidate();
  Move({x_, y_}, ELEMENT_CHANGE_X | ELEMENT_CHANGE_Y);
}

void CElement::SetWidth(int32_t width) { Resize(width_, width, ELEMENT_CHANGE_WIDTH, &CControl::OnWidthChanged); }

void CElement::SetHeight(int32_t height) { Resize(height_, height, ELEMENT_CHANGE_HEIGHT, &CControl::OnHeightChanged); }

void CElement::Resize(int32_t& extent, int32_t value, ELEMENT_CHANGE change, void (CControl::*tell)()) {
  const bool resizes = extent != value;
  if (resizes) {
    // Its children are drawn as they were, unless it clips or caches them, or it comes onto or leaves the scene,
    // which then shows none of them or all. Only then is the whole subtree composited again: a long list that grows
    // with each row would otherwise be walked twice for every row that changes its height.
    const bool shapesChildren = clipChildren_ || cached_;
    const bool wasLeftOut = Scene::LeavesOut(*this);
    shapesChildren ? DamageSubtree() : DamageLayer();
    extent = value;
    DropLayer();
    InvalidateCache();
    shapesChildren || Scene::LeavesOut(*this) != wasLeftOut ? DamageSubtree() : DamageLayer();
    Invalidate();
    if (layout_) layout_->OnElementResized(this);
  }
  // Only this element and its children follow its size: deeper elements align in parents that keep theirs. The
  // children of a long list align nowhere, and are not visited.
  AlignInParent();
  if (alignsChildren_) {
    for (CElement* child : Children()) child->AlignInParent();
  }
  NotifyListeners(change);
  if (owner_) (owner_.Get()->*tell)();
  // Unlike its moves, even a managed element's size can take room from the others.
  if (resizes && parent_) parent_->ChildGeometryChanged(true);
  if (scrollOnResize_) ScrollIntoView();
}

void CElement::SetHorizontalAlign(Alignment alignment) {
  horizontalAlign_ = alignment;
  if (parent_ && alignment != Alignment::kNone) parent_->alignsChildren_ = true;
  ApplyAlignment();
}

void CElement::SetVerticalAlign(Alignment alignment) {
  verticalAlign_ = alignment;
  if (parent_ && alignment != Alignment::kNone) parent_->alignsChildren_ = true;
  ApplyAlignment();
}

void CElement::ApplyAlignment() {
  AlignInParent();
  for (CElement* child : Children()) child->ApplyAlignment();
}

void CElement::AlignInParent() {
  const auto room = [this](int32_t CElement::*extent) {
    return parent_ ? std::optional(parent_->*extent) : std::nullopt;
  };
  if (const auto x = AlignedPosition(horizontalAlign_, marginX_, width_, room(&CElement::width_))) SetX(*x);
  if (const auto y = AlignedPosition(verticalAlign_, marginY_, height_, room(&CElement::height_))) SetY(*y);
}

void CElement::SizeToChildren() {
  if (!autoSize_ && !autoWidth_ && !autoHeight_) return;
  gfx::Point extent;
  for (const CElement* child : Children()) {
    if (!child->visible_) continue;
    extent = {std::max(extent.x, child->x_ + child->width_), std::max(extent.y, child->y_ + child->height_)};
  }
  const int32_t width = autoSizePaddingA_ + autoSizePaddingB_ + extent.x;
  if (width != width_ && (autoSize_ || autoWidth_)) SetWidth(width);
  if (extent.y != height_ && (autoSize_ || autoHeight_)) SetHeight(extent.y);
}

void CElement::ChildGeometryChanged(bool requestLayout) {
  // Measuring before a pass that measures again would walk a long list of children twice for one change.
  const bool passMeasures = requestLayout && layout_ && layout_->MeasuresElement();
  if (!passMeasures && !LayoutBatch::Postpone(this, LayoutBatch::kMeasure)) SizeToChildren();
  if (requestLayout) RequestLayout();
}

void CElement::RequestLayout() {
  if (layout_) layout_->LayOut(this);
  NotifyListeners(ELEMENT_CHANGE_Y | ELEMENT_CHANGE_CONTENT);
}

CLayout* CElement::SetLayout(CLayout* layout) {
  if (!layout) return nullptr;
  layout_ = layout;
  layout->LayOut(this);
  return layout;
}

CElement* CElement::GetViewport() const {
  for (CElement* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
    if (ancestor->clipChildren_) return ancestor;
  }
  return GetCompositor().GetScreenElement();
}

void CElement::ScrollIntoView() {
  const CElement* viewport = GetViewport();
  if (!viewport) return;
  const gfx::Rect view = viewport->GetScreenRect();
  const gfx::Rect own = GetScreenRect();
  if (view.Contains(own)) return;
  SetPosition({x_ + ShiftIntoRange(own.left, own.right, view.left, view.right),
               y_ + ShiftIntoRange(own.top, own.bottom, view.top, view.bottom)});
}

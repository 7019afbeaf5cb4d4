#include "gui/widgets/containers/scrolling_container.h"

#include "gui/runtime/screen_output.h"

CScrollingContainer::CScrollingContainer(CElement* parent, DragAxis dragAxis) : CContainer(parent) {
  scrollView_ = CreateControl<CScrollView>(Inner(), dragAxis);
  host_ = CElement::Create(scrollView_->GetElement());
  scrollView_->SetContent(host_);
}

void CScrollingContainer::ScrollTo(gfx::Point position) {
  StopScrolling();
  scrollView_->StopFling();
  host_->SetPosition(position);
}

void CScrollingContainer::OnWidthChanged() {
  CWidget::OnWidthChanged();
  const int32_t width = Inner()->GetWidth();
  if (!host_->IsAutoWidth() && !host_->IsAutoSize()) host_->SetWidth(width);
  scrollView_->GetElement()->SetWidth(width);
}

void CScrollingContainer::OnHeightChanged() {
  CWidget::OnHeightChanged();
  const int32_t height = Inner()->GetHeight();
  if (!host_->IsAutoHeight() && !host_->IsAutoSize()) host_->SetHeight(height);
  scrollView_->GetElement()->SetHeight(height);
}

ScrollRequest CScrollingContainer::RequestFor(const CElement* child, Axis axis, ScrollPlacement placement) const {
  const int32_t spacing = style_.layout.listSpacing;
  const int32_t margin = axis == Axis::kVertical ? ScaleY(spacing) : ScaleX(spacing);
  return {host_, child, Inner(), margin, axis, placement};
}

ScrollRequest CScrollingContainer::EdgeRequestFor(const CElement* child, Axis axis, ScrollPlacement placement) const {
  return {host_, child, Inner(), ScaleX(style_.layout.listSpacing), axis, placement};
}

std::optional<ScrollRequest> CScrollingContainer::RequestToReveal(CElement* element, Axis axis) const {
  if (!element || !IsInside(element, host_)) return std::nullopt;
  const gfx::Rect visible = GetVisibleArea();
  const gfx::Rect rect = element->GetScreenRect();
  const bool vertical = axis == Axis::kVertical;
  if ((vertical ? rect.bottom : rect.right) > (vertical ? visible.bottom : visible.right)) {
    return RequestFor(element, axis, ScrollPlacement::kEnd);
  }
  if ((vertical ? rect.top : rect.left) < (vertical ? visible.top : visible.left)) {
    return RequestFor(element, axis, ScrollPlacement::kStart);
  }
  return std::nullopt;
}

bool CScrollingContainer::RevealAndFocus(CElement* element, Axis axis) {
  if (!element) return false;
  if (const std::optional<ScrollRequest> request = RequestToReveal(element, axis)) ScrollChildIntoView(*request);
  return GiveFocusTo(element);
}

bool CScrollingContainer::FocusEdge(BROWSER_ACTION action, Axis axis) {
  const Direction direction = action == BROWSER_ACTION_HOME ? Direction::kForward : Direction::kBackward;
  CElement* child = FirstVisibleChild(host_, direction);
  // An empty list has no row to go to.
  if (!child) return false;
  const bool vertical = axis == Axis::kVertical;
  const gfx::Rect visible = GetVisibleArea();
  const int32_t length = vertical ? host_->GetHeight() : host_->GetWidth();
  if (length > (vertical ? visible.Height() : visible.Width())) {
    const ScrollPlacement placement =
        direction == Direction::kForward ? ScrollPlacement::kStart : ScrollPlacement::kEnd;
    ScrollChildIntoView(EdgeRequestFor(child, axis, placement));
  }
  return GiveFocusTo(FindFocusableFrom(child, direction));
}

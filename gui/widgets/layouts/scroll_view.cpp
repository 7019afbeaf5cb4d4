/*
 * Scrolls one content child inside a clipping viewport by passing presses and releases to a
 * kinetic scroller. Changes of size, a move of the content and a new content all end in Update,
 * which sets the scroller's limits first and then the thumb. GetThumbRect works the thumb out
 * afresh from the content's position, for drawing and hit tests alike.
 */
#include "gui/widgets/layouts/scroll_view.h"

#include <algorithm>

#include "gui/runtime/element.h"
#include "gui/widgets/element_tree.h"

namespace {

constexpr int32_t kThumbWidth = 3;
constexpr int32_t kShortestThumb = 10;

}  // namespace

CScrollView::CScrollView(CElement* parent, DragAxis axis) : CControl(parent), axis_(axis), scroller_(axis) {
  CElement* viewport = GetElement();
  viewport->SetClipChildren(true);
  viewport->SetPointerTarget(true);
  viewport->SetHasLayer(true);

  thumb_ = CElement::Create(viewport);
  thumb_->SetLayoutManaged(true);
  thumb_->SetBackgroundColor(gfx::kWhite);
  thumb_->SetVisible(false);

  // The content moving or changing its size shows as a re-layout of the viewport.
  viewport->AddListener(this, ELEMENT_CHANGE_Y | ELEMENT_CHANGE_CONTENT, [this] { Update(); });
}

void CScrollView::SetContent(CElement* content) {
  // Without this the old content would go on calling Update after it has been replaced.
  if (contentListener_ && content_) content_->RemoveListener(contentListener_);
  contentListener_ = nullptr;
  content_ = content;
  scroller_.SetTarget(content);
  if (content) {
    contentListener_ = content->AddListener(this, ELEMENT_CHANGE_WIDTH | ELEMENT_CHANGE_HEIGHT, [this] { Update(); });
  }
  Update();
}

gfx::Rect CScrollView::GetThumbRect() const {
  if (axis_ != DragAxis::kVertical || !content_) return {};
  const CElement* viewport = GetElement();
  const int64_t visible = viewport->GetHeight();
  const int64_t whole = content_->GetHeight();
  if (whole <= visible || visible <= 0) return {};
  // With 200 of 800 pixels visible, 600 * 200 / 800 = 150 and the thumb is 50 long. Content at y =
  // -600 puts the top at 150, so the thumb ends exactly at 200. The products are 64-bit because
  // two heights multiplied can overflow 32 bits.
  auto length = static_cast<int32_t>(visible - ((whole - visible) * visible) / whole);
  if (length == 0) length = kShortestThumb;
  auto top = static_cast<int32_t>(-(int64_t{content_->GetY()} * visible / whole));
  if (length + top > visible) top = static_cast<int32_t>(visible) - length;
  return gfx::Rect::FromSize(viewport->GetWidth() - kScrollBarRoom, top, kThumbWidth, length);
}

void CScrollView::Update() {
  CElement* viewport = GetElement();
  if (content_) {
    // Content smaller than the viewport cannot move at all; larger content moves until its far edge shows.
    const DragLimits limits{.minX = std::min(0, viewport->GetWidth() - content_->GetWidth()),
                            .minY = std::min(0, viewport->GetHeight() - content_->GetHeight()),
                            .maxX = 0,
                            .maxY = 0};
    // Content 800 high in a viewport of 200 gets minY = -600; content 150 high gets 0.
    scroller_.SetDragLimits(limits);
    scroller_.SetFlingLimits(limits);
  }

  const gfx::Rect thumb = GetThumbRect();
  thumb_->SetVisible(!thumb.IsEmpty());
  if (thumb.IsEmpty()) return;
  // Content linked after the thumb would cover it; a thumb that is already last is left alone.
  if (thumb_->GetNextSibling()) viewport->MoveChildToEnd(thumb_);
  thumb_->SetPosition({thumb.left, thumb.top});
  thumb_->SetWidth(thumb.Width());
  thumb_->SetHeight(thumb.Height());
}

void CScrollView::OnButtonDown(const PointerEvent&) {
  const gfx::Rect thumb = GetThumbRect();
  bool onThumb = false;
  if (!thumb.IsEmpty()) {
    const gfx::Point at = PointerIn(GetElement());
    onThumb = at.x > thumb.left && at.x <= thumb.right && at.y > thumb.top && at.y <= thumb.bottom;
  }
  // Set on every press, also to false, so that an earlier thumb drag does not carry over.
  scroller_.SetThumbDrag(onThumb);
  scroller_.BeginDrag();
}

void CScrollView::OnButtonUp(const PointerEvent& event) {
  scroller_.EndDrag();
  CControl::OnButtonUp(event);
}

// Codes outside this list are dropped here.
void CScrollView::OnNotify(WIDGET_NOTIFY code) {
  switch (code) {
    case NOTIFY_RELAYOUT:
    case NOTIFY_KEY_LEFT:
    case NOTIFY_KEY_RIGHT:
    case NOTIFY_KEY_UP:
    case NOTIFY_KEY_DOWN:
    case NOTIFY_ENSURE_VISIBLE:
    case NOTIFY_KEY_TAB:
    case NOTIFY_KEY_BACK_TAB:
    case NOTIFY_KEY_PAGE_UP:
    case NOTIFY_KEY_PAGE_DOWN:
    case NOTIFY_KEY_HOME:
    case NOTIFY_KEY_END:
    case NOTIFY_FOCUS_IN:
    case NOTIFY_FOCUS_OUT: GetElement()->PostNotification(code); break;
    default: break;
  }
}

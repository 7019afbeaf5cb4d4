#include "gui/widgets/items/tree_caption_item.h"

#include "gui/widgets/element_tree.h"

namespace {

constexpr uint16_t kScanF4 = 0x0E;
constexpr uint16_t kScanDelete = 0x08;
constexpr int32_t kActionZone = 23;
constexpr int32_t kBadgeSize = 10;
// Between the badge and the right edge.
constexpr int32_t kBadgeMargin = 5;
// The zone that lights the badge is as wide as the badge, and reaches further below the row's middle than above it.
constexpr int32_t kBadgeZoneAbove = 5;
constexpr int32_t kBadgeZoneBelow = 10;
// A row that is selected without the focus shows its text this faintly, beside the faint focused background.
constexpr uint8_t kSelectedTextAlpha = 100;

}  // namespace

CTreeCaptionItem::CTreeCaptionItem(CElement* parent) : CIconTextItem(parent) {
  badge_ = CElement::Create(Inner());
  badge_->SetVisible(false);
  GetElement()->SetFocusable(true);
}

void CTreeCaptionItem::ApplyItemProperty(const ItemProperty& property) {
  switch (property.id) {
    case PROP_BADGE_ID: badgeId_ = property.ImageId(); break;
    case PROP_BADGE_HOT_ID:
      hotBadgeId_ = property.ImageId();
      SetSize(badge_, kBadgeSize, kBadgeSize);
      break;
    default: break;
  }
}

void CTreeCaptionItem::SetValue(WidgetValue value) {
  CIconTextItem::SetValue(std::move(value));
  const CElement* inner = Inner();
  SetPosition(badge_, {inner->GetWidth() - badge_->GetWidth() - kBadgeMargin,
                       inner->GetHeight() / 2 - badge_->GetHeight() / 2});
}

void CTreeCaptionItem::UpdateVisualState() {
  const Look requested = CurrentLook();
  const Look look = ShowLook(requested);
  if (IsOnlySelected(requested)) textHolder_->SetAlpha(kSelectedTextAlpha);
  SetTextColor(label_, style_.text[look]);
  const bool hot = look == Look::kHover || look == Look::kHoverFocused;
  const bool hasBadge = badgeId_ != 0 && hotBadgeId_ != 0;
  if (!hasBadge || look == Look::kDisabled) return;
  badge_->SetVisible(hot);
  if (!hot) return;
  badge_->ShowImage(true);
  badge_->SetImageById(style_.icon.hover.set, pointerOnBadge_ ? hotBadgeId_ : badgeId_);
}

void CTreeCaptionItem::Activate() {
  ReportIfClickable({EVENT_ACTIVATE, kTreeItemAction});
  UpdateVisualState();
}

bool CTreeCaptionItem::HandleKey(BROWSER_ACTION action) {
  if (action == BROWSER_ACTION_SELECT) return true;
  switch (GetKeyScanCode()) {
    case kScanF4: ReportIfClickable({EVENT_ACTIVATE, kTreeItemAction}); return true;
    case kScanDelete: ReportIfClickable({EVENT_ACTIVATE, kTreeBadgeAction}); return true;
    default: return CWidget::HandleKey(action);
  }
}

bool CTreeCaptionItem::IsInActionZone(const PointerEvent&) const {
  const CElement* inner = Inner();
  const gfx::Point at = PointerIn(inner);
  return at.x > inner->GetWidth() - kActionZone && at.x <= inner->GetWidth() && at.y > 0 && at.y <= inner->GetHeight();
}

bool CTreeCaptionItem::IsOnBadge(const PointerEvent&) const {
  const CElement* inner = Inner();
  const gfx::Point at = PointerIn(inner);
  const int32_t middle = inner->GetHeight() / 2;
  const int32_t right = inner->GetWidth() - kBadgeMargin;
  return at.x > right - kBadgeSize && at.x <= right && at.y > middle - kBadgeZoneAbove &&
         at.y <= middle + kBadgeZoneBelow;
}

void CTreeCaptionItem::OnClick(const PointerEvent& event) {
  if (!IsEnabled() || !IsInActionZone(event)) return;
  ReportIfClickable({EVENT_ACTIVATE, kTreeBadgeAction});
}

void CTreeCaptionItem::OnPointerState3(const PointerEvent& event) {
  if (!IsEnabled()) return;
  if (!IsInActionZone(event)) ReportIfClickable({EVENT_ACTIVATE, kTreeItemAction});
  UpdateVisualState();
}

void CTreeCaptionItem::OnPointerEnter(const PointerEvent& event) {
  if (!IsEnabled()) return;
  const bool onBadge = IsOnBadge(event);
  if (onBadge == pointerOnBadge_ && hovered_) return;
  pointerOnBadge_ = onBadge;
  CWidget::OnPointerEnter(event);
  hovered_ = true;
  UpdateVisualState();
  CControl::OnPointerEnter(event);
}

void CTreeCaptionItem::OnPointerLeave(const PointerEvent& event) {
  if (!IsEnabled()) return;
  CWidget::OnPointerLeave(event);
  hovered_ = false;
  pointerOnBadge_ = false;
  UpdateVisualState();
  CControl::OnPointerLeave(event);
}

void CTreeCaptionItem::OnBlur() {
  CWidget::OnBlur();
  pointerOnBadge_ = false;
  UpdateVisualState();
}

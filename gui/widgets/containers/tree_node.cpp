#include "gui/widgets/containers/tree_node.h"

#include "gfx/canvas.h"
#include "gui/runtime/image_store.h"
#include "gui/runtime/screen_output.h"
#include "gui/widgets/containers/vertical_list.h"
#include "gui/widgets/element_tree.h"
#include "gui/widgets/label_widget.h"
#include "platform/uefi/console.h"

namespace {

constexpr int32_t kTitleHeight = 23;
// The icons stand on the title line's middle.
constexpr int32_t kTitleMiddle = kTitleHeight / 2;
constexpr int32_t kToggleZone = 20;
// A click this near the right edge activates the node.
constexpr int32_t kActionZone = 23;
// The badge stands this far from the right edge. The zone that lights it is as wide as the badge and a little taller.
constexpr int32_t kBadgeMargin = 5;
constexpr int32_t kBadgeZoneWidth = 10;
constexpr int32_t kBadgeZoneTop = 7;
constexpr int32_t kBadgeZoneBottom = 21;
constexpr gfx::Color kFocusBar = 0x55FFFFFF;
constexpr gfx::Color kHoverBar = 0x33FFFFFF;

}  // namespace

CTreeNodeContainer::CTreeNodeContainer(CElement* parent) : CContainer(parent) {
  SetClassToken(kClassToken);
  Inner()->SetClipChildren(true);
  host_ = CElement::Create(Inner());
  // Made before the layout, so that it is the first row and none of the node's items.
  title_ = CreateLabel(host_, gfx::kWhite, VerticalTextAlign::kTop, kDefaultFontSize);
  title_->SetFontSize(ScaleY(kDefaultFontSize));
  title_->GetElement()->SetAutoWidth(true);
  title_->GetElement()->SetHeight(kTitleHeight);
  MakeSingleLine(title_);
  layout_ = AttachLayout<CTreeLayout>(host_);
  collapsedIcon_ = 0;
  expandedIcon_ = 0;
}

CVerticalListContainer* CTreeNodeContainer::FindListAncestor() const {
  for (CElement* at = GetElement()->GetParent(); at; at = at->GetParent()) {
    if (auto* list = OwnerAs<CVerticalListContainer>(at)) return list;
  }
  return nullptr;
}

// Folded or unfolded from outside, the first row of a list becomes the list's current row, so that the list keeps it
// in view as the rows below it come or go. Only the list learns of it: the keyboard focus stays where it is.
void CTreeNodeContainer::BecomeCurrentRowIfFirst() {
  const CVerticalListContainer* list = FindListAncestor();
  CElement* element = GetElement();
  if (!list || FirstVisibleChild(list->GetContentElement(), Direction::kForward) != element) return;
  const bool focused = IsFocused();
  element->OnFocus();
  if (!focused) element->OnBlur();
}

CTreeNodeContainer* CTreeNodeContainer::FindTreeAncestor() const {
  for (CElement* at = GetElement()->GetParent(); at; at = at->GetParent()) {
    if (auto* node = OwnerAs<CTreeNodeContainer>(at)) return node;
  }
  return nullptr;
}

void CTreeNodeContainer::ApplyNodeProperty(const ItemProperty& property) {
  switch (property.id) {
    case PROP_TEXT_ALIGN:
    case PROP_TEXT_VALIGN: ApplyTextAlignment(title_, property); break;
    case PROP_AUTO_SIZE: title_->GetElement()->SetAutoSize(property.Flag()); break;
    case PROP_LABEL_X: title_->GetElement()->SetX(property.Int()); break;
    case PROP_EXPANDABLE: expandable_ = property.Flag(); break;
    case PROP_EXPANDED_ICON_ID: expandedIcon_ = property.ImageId(); break;
    case PROP_COLLAPSED_ICON_ID: collapsedIcon_ = property.ImageId(); break;
    case PROP_NODE_BADGE_ID: badge_ = property.ImageId(); break;
    case PROP_NODE_BADGE_HOT_ID: hotBadge_ = property.ImageId(); break;
    case PROP_FONT_SIZE: title_->GetElement()->SetHeight(kTitleHeight); break;
    default: break;
  }
}

void CTreeNodeContainer::ApplyProperties(PropertyList properties) {
  CWidget::ApplyProperties(properties);
  for (const ItemProperty& property : properties) ApplyNodeProperty(property);
  ApplyFont(title_, style_);
  const LayoutParameters& parameters = style_.layout;
  layout_->SetMarginX(ScaleX(parameters.marginX));
  layout_->SetMarginY(ScaleY(parameters.marginY));
  layout_->SetSpacingX(ScaleX(parameters.spacingX));
  layout_->SetSpacingY(ScaleY(parameters.spacingY));
  layout_->LayOut(host_);

  fitsRows_ = GetElement()->IsAutoHeight();
  if (fitsRows_) {
    TakeAutoHeight();
    host_->AddListener(this, ELEMENT_CHANGE_CONTENT, [this] { FitToRows(); });
    FitToRows();
  } else {
    Inner()->SetHeight(GetElement()->GetHeight());
    host_->SetHeight(GetElement()->GetHeight());
  }
}

// The node is as tall as its title and its shown rows.
void CTreeNodeContainer::FitToRows() {
  const int32_t extent = std::max(layout_->GetExtent(), 0);
  if (extent == appliedExtent_) return;
  appliedExtent_ = extent;
  host_->SetHeight(extent);
  Inner()->SetHeight(extent);
  GetElement()->SetHeight(extent + 2 * GetPadding().y);
  GetElement()->PostNotification(NOTIFY_RELAYOUT);
}

void CTreeNodeContainer::OnWidthChanged() {
  const CElement* parent = GetElement()->GetParent();
  const int32_t width = (parent ? parent->GetWidth() : GetElement()->GetWidth()) - CTreeLayout::kIndent;
  Inner()->SetWidth(width);
  host_->SetWidth(width);
}

void CTreeNodeContainer::OnHeightChanged() {
  if (fitsRows_) return FitToRows();
  CWidgetBase::OnHeightChanged();
  host_->SetHeight(Inner()->GetHeight());
}

void CTreeNodeContainer::SetValue(WidgetValue value) {
  CWidget::SetValue(std::move(value));
  if (const std::optional<std::u16string> text = ValueToText(value_, valueKind_)) title_->SetText(*text);
}

void CTreeNodeContainer::SetState(WidgetState state) {
  CWidget::SetState(state);
  CElement* element = GetElement();
  const bool shown = state == WidgetState::kNormal && !FindTreeAncestor();
  // A nested node waits for its parent to expand; a free-positioned one takes no room.
  element->SetVisible(shown);
  element->SetPointerTarget(shown);
  element->SetLayoutManaged(!shown);
  expanded_ = false;
  layout_->SetOpen(false);
}

void CTreeNodeContainer::SetExpanded(bool expanded) {
  // First, as each row that is shown lays the rows out again.
  layout_->SetOpen(expanded);
  for (CElement* child = title_->GetElement()->GetNextSibling(); child; child = child->GetNextSibling()) {
    const CTreeNodeContainer* node = OwnerAs<CTreeNodeContainer>(child);
    if (node && !node->IsEnabled()) continue;
    child->SetPointerTarget(expanded);
    child->SetLayoutManaged(!expanded);
    child->SetVisible(expanded);
  }
  expanded_ = expanded;
  host_->RequestLayout();
  GetElement()->Invalidate();
}

const gfx::Bitmap* CTreeNodeContainer::LoadIcon(uint16_t id) const {
  if (id == 0) return nullptr;
  return GetImageStore().LoadById(style_.image.normal.set, id);
}

void CTreeNodeContainer::Paint(gfx::Canvas& canvas) {
  CWidgetBase::Paint(canvas);
  const int32_t width = Inner()->GetWidth();
  if (focused_ || hovered_) {
    canvas.DrawRect(gfx::RectF{0, 0, static_cast<float>(width), kTitleHeight},
                    gfx::Paint{.color = focused_ ? kFocusBar : kHoverBar});
  }
  if (hovered_ && badge_ && hotBadge_) {
    if (const gfx::Bitmap* badge = LoadIcon(pointerOnBadge_ ? hotBadge_ : badge_)) {
      canvas.DrawBitmap(*badge, {static_cast<float>(width - badge->Width() - kBadgeMargin),
                                 static_cast<float>(kTitleMiddle - badge->Height() / 2)});
    }
  }
  if (!expandable_) return;
  if (const gfx::Bitmap* icon = LoadIcon(expanded_ ? expandedIcon_ : collapsedIcon_)) {
    canvas.DrawBitmap(*icon, {0, static_cast<float>(kTitleMiddle - icon->Height() / 2)});
  }
}

void CTreeNodeContainer::OnPointerEnter(const PointerEvent& event) {
  if (!IsEnabled()) return;
  const int32_t width = Inner()->GetWidth();
  const gfx::Point at = PointerIn(Inner());
  const int32_t badgeRight = width - kBadgeMargin;
  const bool onBadge =
      at.x > badgeRight - kBadgeZoneWidth && at.x <= badgeRight && at.y >= kBadgeZoneTop && at.y <= kBadgeZoneBottom;
  if (onBadge == pointerOnBadge_ && hovered_) return;
  pointerOnBadge_ = onBadge;
  CWidget::OnPointerEnter(event);
  hovered_ = true;
  GetElement()->Invalidate();
}

void CTreeNodeContainer::OnPointerLeave(const PointerEvent& event) {
  if (!IsEnabled()) return;
  pointerOnBadge_ = false;
  CWidget::OnPointerLeave(event);
  hovered_ = false;
  GetElement()->Invalidate();
}

void CTreeNodeContainer::OnClick(const PointerEvent&) {
  if (!IsEnabled()) return;
  const gfx::Point at = PointerIn(Inner());
  // Clicks on the rows below belong to the rows.
  if (at.y > kTitleHeight) return;
  if (at.x <= kToggleZone) {
    if (expandable_) SetExpanded(!expanded_);
    return;
  }
  const int32_t width = Inner()->GetWidth();
  if (at.x > width - kActionZone && at.x <= width && at.y >= 1) Activate();
}

void CTreeNodeContainer::OnFocus() {
  CWidget::OnFocus();
  RevealTitle();
  GetElement()->Invalidate();
}

void CTreeNodeContainer::OnBlur() {
  CWidget::OnBlur();
  GetElement()->Invalidate();
}

// The title line comes into the view of the list at once, at whichever edge it passed.
void CTreeNodeContainer::RevealTitle() {
  if (!FindListAncestor()) return;
  CElement* element = GetElement();
  CElement* viewport = element->GetViewport();
  CElement* content = viewport ? ChildHolding(viewport, element) : nullptr;
  if (!content || content == element) return;
  const int32_t top = element->GetScreenY();
  const gfx::Rect view = viewport->GetScreenRect();
  if (top + kTitleHeight > view.bottom) {
    content->SetY(content->GetY() - (top + kTitleHeight - view.bottom));
  } else if (top < view.top) {
    content->SetY(content->GetY() + (view.top - top));
  }
}

bool CTreeNodeContainer::IsReachable() const {
  const CElement* element = GetElement();
  return IsEnabled() && element->IsVisible() && element->GetHeight() != 0;
}

CTreeNodeContainer* CTreeNodeContainer::FindNodeFrom(CElement* start, Direction direction) {
  for (CElement* at = start; at; at = NeighbourOf(at, direction)) {
    CTreeNodeContainer* node = OwnerAs<CTreeNodeContainer>(at);
    if (node && node->IsReachable()) return node;
  }
  return nullptr;
}

// The last node that is shown inside this one, or this one.
CTreeNodeContainer* CTreeNodeContainer::LastOpenDescendant() {
  if (!IsOpen()) return this;
  CTreeNodeContainer* last = FindNodeFrom(host_->GetLastChild(), Direction::kBackward);
  return last ? last->LastOpenDescendant() : this;
}

CTreeNodeContainer* CTreeNodeContainer::PreviousNode() const {
  if (CTreeNodeContainer* sibling = FindNodeFrom(GetElement()->GetPreviousSibling(), Direction::kBackward)) {
    return sibling->LastOpenDescendant();
  }
  return FindTreeAncestor();
}

CTreeNodeContainer* CTreeNodeContainer::NextNode() const {
  if (IsOpen() && IsEnabled()) {
    if (CTreeNodeContainer* child = FindNodeFrom(host_->GetFirstChild(), Direction::kForward)) return child;
  }
  for (const CTreeNodeContainer* node = this; node; node = node->FindTreeAncestor()) {
    if (CTreeNodeContainer* sibling = FindNodeFrom(node->GetElement()->GetNextSibling(), Direction::kForward)) {
      return sibling;
    }
  }
  return nullptr;
}

CTreeNodeContainer* CTreeNodeContainer::FocusNeighbourNode(Direction direction) const {
  CTreeNodeContainer* node = direction == Direction::kForward ? NextNode() : PreviousNode();
  if (node) GiveFocusTo(node->GetElement());
  return node;
}

// Node by node, until the list has scrolled by a page, or by what is left of it, or there is no node left.
void CTreeNodeContainer::MoveByPage(Direction direction) {
  if (!FindListAncestor()) return;
  CElement* viewport = GetElement()->GetViewport();
  CElement* content = viewport ? ChildHolding(viewport, GetElement()) : nullptr;
  if (!content) return;
  const int32_t page = viewport->GetHeight();
  const int32_t start = content->GetY();
  const int32_t left = direction == Direction::kForward ? content->GetHeight() + start - page : -start;
  const int32_t amount = std::min(left, page);
  if (amount <= 0) return;
  const CTreeNodeContainer* at = this;
  while (at && std::abs(content->GetY() - start) < amount) {
    at = at->FocusNeighbourNode(direction);
    // The list scrolls as the focus moves.
    GetListenerQueue().RunScheduled();
  }
}

bool CTreeNodeContainer::HandleKey(BROWSER_ACTION action) {
  switch (action) {
    case BROWSER_ACTION_LEFT:
      if (!expandable_) return CWidget::HandleKey(action);
      Collapse();
      return true;
    case BROWSER_ACTION_RIGHT:
      if (!expandable_) return CWidget::HandleKey(action);
      Expand();
      return true;
    case BROWSER_ACTION_UP: FocusNeighbourNode(Direction::kBackward); return true;
    case BROWSER_ACTION_DOWN: FocusNeighbourNode(Direction::kForward); return true;
    case BROWSER_ACTION_PAGE_UP: MoveByPage(Direction::kBackward); return true;
    case BROWSER_ACTION_PAGE_DOWN: MoveByPage(Direction::kForward); return true;
    case BROWSER_ACTION_NEXT_FIELD: GetElement()->PostNotification(NOTIFY_KEY_TAB); return true;
    case BROWSER_ACTION_PREVIOUS_FIELD: GetElement()->PostNotification(NOTIFY_KEY_BACK_TAB); return true;
    case BROWSER_ACTION_SELECT: Activate(); return true;
    default:
      // F4 asks about the node itself, as on a tree caption.
      if (GetKeyScanCode() != SCAN_F4) return false;
      ReportIfClickable({EVENT_ACTIVATE, kTreeItemAction});
      return true;
  }
}

void CTreeNodeContainer::OnNotify(WIDGET_NOTIFY code) {
  switch (code) {
    case NOTIFY_RELAYOUT: host_->RequestLayout(); return RelayoutParent();
    case NOTIFY_KEY_UP: HandleKey(BROWSER_ACTION_UP); return;
    case NOTIFY_KEY_DOWN: HandleKey(BROWSER_ACTION_DOWN); return;
    case NOTIFY_ENSURE_VISIBLE:
    case NOTIFY_KEY_TAB:
    case NOTIFY_KEY_BACK_TAB: GetElement()->PostNotification(code); return;
    case NOTIFY_COLLAPSE:
    case NOTIFY_EXPAND:
      BecomeCurrentRowIfFirst();
      SetExpanded(code == NOTIFY_EXPAND);
      GetElement()->Invalidate();
      return;
    case NOTIFY_FOCUS_IN: AdoptFocus(); return;
    default: return;
  }
}

#include "gui/widgets/containers/page_container.h"

#include <cstdlib>
#include <vector>

#include "gui/runtime/root_control.h"
#include "gui/widgets/containers/horizontal_list.h"

namespace {

// No page links its elements this deep.
constexpr int kDeepestLinks = 64;

// The End key that a page is offering upwards; the page that meets it again on the way answers it as handled.
bool OfferingEnd = false;

bool IsRootElement(const CElement* element) { return element == GetRootControl().GetElement(); }

bool IsTab(uint32_t code) { return code == NOTIFY_KEY_TAB || code == NOTIFY_KEY_BACK_TAB; }
// Shift+Tab walks the same order as Tab, the other way.
Direction TabDirection(uint32_t code) {
  return code == NOTIFY_KEY_BACK_TAB ? Direction::kBackward : Direction::kForward;
}

// A page that fades out is drawn until it has gone, but it is on its way out: the arrows must not lead into it, as
// they would while the page that replaces it slides in beside it.
CElement* UnlessFadingOut(CElement* found) {
  for (const CElement* element = found; element; element = element->GetParent()) {
    const auto* page = OwnerAs<CPageContainer>(element);
    if (page && page->IsFadingOut()) return nullptr;
  }
  return found;
}

}  // namespace

CPageContainer::CPageContainer(CElement* parent) : CContainer(parent) {
  SetClassToken(kClassToken);
  host_ = GetElement();
}

void CPageContainer::ApplyProperties(PropertyList properties) {
  CWidget::ApplyProperties(properties);
  for (const ItemProperty& property : properties) {
    switch (property.id) {
      case PROP_NAVIGATION_MODE: mode_ = property.As<NAVIGATION_MODE>(); break;
      case PROP_TIMER_PERIOD: timer_ = StartNoticeTimer(property); break;
      case PROP_CLIP_CHILDREN:
        GetElement()->SetClipChildren(true);
        Inner()->SetClipChildren(true);
        break;
      default: break;
    }
  }
}

TimerHandle CPageContainer::StartNoticeTimer(const ItemProperty& period) {
  const int32_t ticks = period.As<uint8_t>();
  if (ticks == 0) return {};
  return GetTimerManager().AddCallbackTimer(this, ticks, [this] { OnTimer(0); });
}

// ---- Animation

void CPageContainer::StartAnimation(Transition transition) {
  // The page that leaves starts from where it belongs, not from somewhere on its way in.
  if (transition == Transition::kFadeOut) FinishAnimation();
  animation_.Stop();
  CElement* element = GetElement();
  if (!home_) home_ = gfx::Point{element->GetX(), element->GetY()};
  transition_ = transition;
  if (transition == Transition::kFadeOut) {
    element->SetPosition(*home_);
    element->SetVisible(true);
  } else {
    element->SetPosition({home_->x + element->GetWidth(), home_->y});
  }
  animation_.Start();
  ItemRefreshEnabled = false;
}

void CPageContainer::FinishAnimation() {
  if (!transition_) return;
  animation_.Stop();
  OnAnimationFinish(kOwnAnimation);
}

void CPageContainer::OnAnimationStep(uint32_t animationId, double easedValue) {
  if (animationId != kOwnAnimation) return CWidget::OnAnimationStep(animationId, easedValue);
  if (!transition_ || !home_) return;
  CElement* element = GetElement();
  if (*transition_ == Transition::kFadeOut) {
    element->SetAlpha(static_cast<uint8_t>((1.0 - easedValue) * 255.0));
    return;
  }
  const gfx::Point start{home_->x + element->GetWidth(), home_->y};
  element->SetPosition({static_cast<int32_t>((home_->x - start.x) * easedValue + start.x), home_->y});
}

void CPageContainer::OnAnimationFinish(uint32_t animationId) {
  if (animationId != kOwnAnimation || !transition_) return;
  CElement* element = GetElement();
  if (*transition_ == Transition::kFadeOut) {
    element->SetAlpha(255);
    element->SetVisible(false);
  } else if (home_) {
    element->SetPosition(*home_);
  }
  transition_.reset();
  ItemRefreshEnabled = true;
}

void CPageContainer::OnRetired() {
  // A page that goes while it moves must not leave the refresh of the others switched off.
  if (transition_) ItemRefreshEnabled = true;
  transition_.reset();
  animation_.Stop();
  timer_.Stop();
  CContainer::OnRetired();
}

// ---- Keys

bool CPageContainer::MoveFocusByKey(BROWSER_ACTION action) {
  CApplication& application = GetApplication();
  const bool backward =
      action == BROWSER_ACTION_LEFT || action == BROWSER_ACTION_UP || action == BROWSER_ACTION_PREVIOUS_FIELD;
  CElement* found = application.FindFocusNeighbour(backward ? FocusNeighbour::kPrevious : FocusNeighbour::kNext);
  if (!found) found = application.FindFocusNeighbour(backward ? FocusNeighbour::kLast : FocusNeighbour::kFirst);
  return GiveFocusTo(found);
}

bool CPageContainer::FocusLast() {
  CElement* last = GetApplication().FindFocusNeighbour(FocusNeighbour::kLastEnabled);
  if (!last) return false;
  GiveFocusTo(last);
  // A list on the way up scrolls to its end. The offer may come back to a page, which must not start over.
  OfferingEnd = true;
  OfferKeyToAncestors(last, BROWSER_ACTION_END);
  OfferingEnd = false;
  return true;
}

bool CPageContainer::HandleKey(BROWSER_ACTION action) {
  switch (action) {
    case BROWSER_ACTION_LEFT:
    case BROWSER_ACTION_UP:
    case BROWSER_ACTION_RIGHT:
    case BROWSER_ACTION_DOWN:
    case BROWSER_ACTION_NEXT_FIELD:
    case BROWSER_ACTION_PREVIOUS_FIELD:
      if (MoveFocusByKey(action)) return true;
      break;
    case BROWSER_ACTION_HOME: GetApplication().FocusFirst(); return true;
    case BROWSER_ACTION_END:
      if (OfferingEnd) return true;
      if (FocusLast()) return true;
      break;
    default: break;
  }
  const WidgetEvent event = Report({.code = static_cast<WIDGET_EVENT>(action), .key = KeyDetail{GetKeyChar(), false}});
  return event.key && event.key->handled;
}

// ---- Notifications

bool CPageContainer::IsAttachedPage() const {
  const CElement* element = GetElement();
  return element->GetParent() && !IsRootElement(element);
}

void CPageContainer::AdoptFocusAndSelect() {
  AdoptFocus();
  GetElement()->UpdateSelection();
}

bool CPageContainer::TabToNextField(Direction direction) {
  CElement* page = GetElement();
  CElement* focused = GetApplication().FindFocusNeighbour(FocusNeighbour::kFocused);
  // A part of the page stands in for its fields as a whole, so the search starts at the field itself.
  if (!IsInside(focused, page)) return CycleFocus(direction);
  // Every round visits every field: a group is entered at its first (or last), not at the one that had the focus last.
  const bool forward = direction == Direction::kForward;
  for (CElement* element = focused; element && element != page; element = element->GetParent()) {
    CElement* next = forward ? CElement::FindFocusableInOrder(element->GetNextSibling())
                             : CElement::FindFocusableBackwardInOrder(element->GetPreviousSibling());
    if (next) return GiveFocusTo(next);
  }
  CElement* first = forward ? CElement::FindFocusableInOrder(host_->GetFirstChild())
                            : CElement::FindFocusableBackwardInOrder(host_->GetLastChild());
  return first != focused && GiveFocusTo(first);
}

void CPageContainer::NavigateCycling(uint32_t code) {
  const Direction direction =
      code == NOTIFY_KEY_LEFT || code == NOTIFY_KEY_UP ? Direction::kBackward : Direction::kForward;
  if (GiveFocusTo(UnlessFadingOut(FindPastFocus(direction)))) return;
  const bool topLevel = IsRootElement(OwnedAncestor(GetElement()));
  const bool wraps = mode_ == NAVIGATE_WRAP || mode_ == NAVIGATE_LEAVE_DOWN || mode_ == NAVIGATE_LEAVE_UP ||
                     mode_ == NAVIGATE_LEAVE_UP_AND_DOWN || topLevel;
  if (wraps) {
    GiveFocusTo(UnlessFadingOut(FindAfterWrapping(direction)));
  } else if (mode_ == NAVIGATE_THEN_LEAVE) {
    GetElement()->PostNotification(static_cast<WIDGET_NOTIFY>(code));
  }
}

void CPageContainer::NavigateSideways(uint32_t code) {
  if (IsTab(code)) {
    CycleFocus(TabDirection(code));
    return;
  }
  const Direction direction = code == NOTIFY_KEY_LEFT ? Direction::kBackward : Direction::kForward;
  if (!GiveFocusTo(UnlessFadingOut(FindPastFocus(direction)))) {
    GetElement()->PostNotification(static_cast<WIDGET_NOTIFY>(code));
  }
}

void CPageContainer::OnNotify(WIDGET_NOTIFY code) {
  if (!IsAttachedPage()) return;
  CElement* element = GetElement();
  switch (mode_) {
    case NAVIGATE_TRANSPARENT: element->PostNotification(code); return;
    case NAVIGATE_LEAVE_DOWN:
      if (code == NOTIFY_KEY_DOWN) return element->PostNotification(code);
      if (code == NOTIFY_KEY_UP) return;
      break;
    case NAVIGATE_LEAVE_UP:
      if (code == NOTIFY_KEY_UP) return element->PostNotification(code);
      if (code == NOTIFY_KEY_DOWN) return;
      break;
    case NAVIGATE_LEAVE_UP_AND_DOWN:
      if (code == NOTIFY_KEY_UP || code == NOTIFY_KEY_DOWN) return element->PostNotification(code);
      break;
    case NAVIGATE_STOP_AT_ENDS:
      if (code == NOTIFY_KEY_UP || code == NOTIFY_KEY_DOWN) return;
      break;
    default: break;
  }

  switch (code) {
    case NOTIFY_KEY_LEFT:
    case NOTIFY_KEY_RIGHT:
    case NOTIFY_KEY_UP:
    case NOTIFY_KEY_DOWN:
      if (!Cycles() && (code == NOTIFY_KEY_UP || code == NOTIFY_KEY_DOWN)) return;
      Cycles() ? NavigateCycling(code) : NavigateSideways(code);
      return;
    case NOTIFY_KEY_TAB:
    case NOTIFY_KEY_BACK_TAB:
      if (!Cycles()) return NavigateSideways(code);
      // A page at the top has nobody to pass Tab to: it walks its own fields.
      if (IsRootElement(OwnedAncestor(element))) {
        TabToNextField(TabDirection(code));
        return;
      }
      element->PostNotification(code);
      return;
    case NOTIFY_FOCUS_IN: Cycles() ? AdoptFocusAndSelect() : AdoptFocus(); return;
    case NOTIFY_LIST_CLOSED:
      element->Invalidate();
      element->PostNotification(code);
      return;
    default: return;
  }
}

// ---- Dialogs

void CPopupPageContainer::ApplyProperties(PropertyList properties) {
  CPageContainer::ApplyProperties(properties);
  for (const ItemProperty& property : properties) {
    if (property.id == PROP_TIMER_PERIOD) secondTimer_ = StartNoticeTimer(property);
  }
}

namespace {

void CollectFields(const CElement* parent, std::vector<CElement*>& fields) {
  for (CElement* child : parent->Children()) {
    if (!child->IsVisible()) continue;
    if (child->GetOwner() && child->IsFocusable() && child->IsEnabled()) {
      fields.push_back(child);
    } else {
      CollectFields(child, fields);
    }
  }
}

int32_t Middle(const CElement* element) { return element->GetScreenX() + element->GetWidth() / 2; }

}  // namespace

CElement* CPopupPageContainer::FindInNextRow(Direction direction) const {
  CElement* focused = GetApplication().FindFocusNeighbour(FocusNeighbour::kFocused);
  if (!IsInside(focused, GetElement())) return nullptr;
  std::vector<CElement*> fields;
  CollectFields(GetElement(), fields);
  const bool down = direction == Direction::kForward;
  const int32_t top = focused->GetScreenY();
  // The rows by their tops: the nearest one that way, else the one farthest the other way.
  std::optional<int32_t> next, wrapped;
  for (const CElement* field : fields) {
    const int32_t y = field->GetScreenY();
    if (y == top) continue;
    if (down == (y > top) && (!next || down == (y < *next))) next = y;
    if (!wrapped || down == (y < *wrapped)) wrapped = y;
  }
  const std::optional<int32_t> row = next ? next : wrapped;
  if (!row) return nullptr;
  CElement* nearest = nullptr;
  for (CElement* field : fields) {
    if (field->GetScreenY() != *row) continue;
    if (!nearest || std::abs(Middle(field) - Middle(focused)) < std::abs(Middle(nearest) - Middle(focused))) {
      nearest = field;
    }
  }
  return nearest;
}

void CPopupPageContainer::OnNotify(WIDGET_NOTIFY code) {
  if (GetNavigationMode() == NAVIGATE_BY_ROWS && (code == NOTIFY_KEY_UP || code == NOTIFY_KEY_DOWN)) {
    const Direction direction = code == NOTIFY_KEY_UP ? Direction::kBackward : Direction::kForward;
    if (GiveFocusTo(FindInNextRow(direction))) return;
  }
  switch (code) {
    case NOTIFY_KEY_LEFT:
    case NOTIFY_KEY_UP: CycleFocus(Direction::kBackward); return;
    case NOTIFY_KEY_RIGHT:
    case NOTIFY_KEY_DOWN: CycleFocus(Direction::kForward); return;
    case NOTIFY_KEY_TAB:
    case NOTIFY_KEY_BACK_TAB: TabToNextField(TabDirection(code)); return;
    case NOTIFY_FOCUS_IN: AdoptFocusAndSelect(); return;
    default: return;
  }
}

// ---- Setup pages

CBrixSetupPageContainer::CBrixSetupPageContainer(CElement* parent) : CPageContainer(parent) {
  SetClassToken(kClassToken);
}

void CBrixSetupPageContainer::PassToTabBar(BROWSER_ACTION action) {
  for (CElement* child : GetElement()->Children()) {
    if (OwnerAs<CHorizontalListContainer>(child)) {
      child->HandleKey(action);
      return;
    }
  }
}

void CBrixSetupPageContainer::ReportFocusedItem() {
  const CElement* linked = GetElement()->GetLinkedElement();
  if (!OwnerAs<CPageContainer>(linked) || !linked->GetLinkedElement()) return;
  const CElement* last = linked->GetLinkedElement();
  // Links can be made into a ring.
  for (int depth = 0; last->GetLinkedElement() && depth < kDeepestLinks; ++depth) last = last->GetLinkedElement();
  // Links are only ever made to the elements of widgets.
  auto* widget = static_cast<CWidget*>(last->GetOwner());
  if (!widget) return;
  Report({.code = EVENT_FOCUS_CHANGED, .focusedItem = widget->GetContext()});
}

void CBrixSetupPageContainer::OnNotify(WIDGET_NOTIFY code) {
  if (!IsAttachedPage()) return;
  switch (code) {
    case NOTIFY_KEY_LEFT: PassToTabBar(BROWSER_ACTION_LEFT); return;
    case NOTIFY_KEY_RIGHT: PassToTabBar(BROWSER_ACTION_RIGHT); return;
    case NOTIFY_KEY_TAB:
    case NOTIFY_KEY_BACK_TAB: GetElement()->PostNotification(code); return;
    case NOTIFY_FOCUS_IN:
      AdoptFocusAndSelect();
      ReportFocusedItem();
      return;
    default: return;
  }
}

#include "gui/widgets/containers/slide_out_list.h"

#include "gui/runtime/application.h"
#include "gui/widgets/element_tree.h"
#include "gui/widgets/layouts/list_layout.h"

namespace {

// The pointer must come this close to the top right corner.
constexpr int32_t kCornerZone = 20;

}  // namespace

CSlideOutListContainer::CSlideOutListContainer(CElement* parent) : CContainer(parent) {
  host_ = CElement::Create(Inner());
  host_->SetVisible(false);
  AttachLayout<CVerticalListLayout>(host_);
  GetElement()->SetPointerTarget(true);
}

void CSlideOutListContainer::ApplyProperties(PropertyList properties) {
  CWidget::ApplyProperties(properties);
  ApplyStackParameters(host_, style_.layout);
  style_.image.normal.ShowOn(host_);
}

void CSlideOutListContainer::OnWidthChanged() {
  CWidgetBase::OnWidthChanged();
  host_->SetWidth(Inner()->GetWidth());
}

void CSlideOutListContainer::OnHeightChanged() {
  CWidgetBase::OnHeightChanged();
  host_->SetHeight(Inner()->GetHeight());
}

void CSlideOutListContainer::OnPointerEnter(const PointerEvent&) {
  if (slide_.IsRunning() || slidIn_) return;
  const gfx::Point at = PointerIn(GetElement());
  if (at.x < GetElement()->GetWidth() - kCornerZone || at.y > kCornerZone) return;
  if (!home_) home_ = PositionOf(GetElement());
  Slide(true);
}

void CSlideOutListContainer::OnPointerLeave(const PointerEvent&) {
  if (slide_.IsRunning() || !slidIn_ || !home_) return;
  const int32_t screenX = GetApplication().GetPointerPosition().x;
  // Only a leave to the left folds the panel; the home position is in the parent's pixels.
  const int32_t homeOnScreen = GetElement()->GetScreenX() - GetElement()->GetX() + home_->x;
  if (screenX >= homeOnScreen) return;
  Slide(false);
}

void CSlideOutListContainer::Slide(bool in) {
  slidIn_ = in;
  slide_.SetReverse(!in);
  slide_.Start();
  // The children can be reached with the keys only while the panel is out.
  for (CElement* child : host_->Children()) GetApplication().AddFocusable(child, in);
}

// The animation runs from the folded place (one width to the right) to home, and backwards to fold.
void CSlideOutListContainer::OnAnimationStep(uint32_t animationId, double easedValue) {
  if (animationId != kOwnAnimation) return CWidget::OnAnimationStep(animationId, easedValue);
  if (!home_) return;
  const gfx::Point folded{home_->x + GetElement()->GetWidth(), home_->y};
  SetPosition(GetElement(), Interpolate(folded, *home_, easedValue));
  GetElement()->SetVisible(true);
  host_->SetVisible(true);
}

void CSlideOutListContainer::OnAnimationFinish(uint32_t animationId) {
  if (animationId != kOwnAnimation || !home_) return;
  SetPosition(GetElement(), *home_);
  if (slidIn_) return;
  // Folded again, the panel waits at home for the pointer, with nothing of it showing.
  host_->SetVisible(false);
}

bool CSlideOutListContainer::HandleKey(BROWSER_ACTION action) {
  if (action != BROWSER_ACTION_UP && action != BROWSER_ACTION_DOWN) return false;
  CElement* focused = GetElement()->GetLinkedElement();
  if (!focused) return false;
  CElement* next =
      action == BROWSER_ACTION_UP
          ? (focused->GetPreviousSibling() ? CElement::FindFocusableBackward(focused->GetPreviousSibling()) : nullptr)
          : (focused->GetNextSibling() ? CElement::FindFocusable(focused->GetNextSibling()) : nullptr);
  if (!next || !IsInside(next, host_)) return false;
  return GiveFocusTo(next);
}

void CSlideOutListContainer::OnNotify(WIDGET_NOTIFY code) {
  switch (code) {
    case NOTIFY_KEY_UP:
    case NOTIFY_KEY_DOWN:
      if (HandleKey(KeyOfNotification(code))) return;
      break;
    case NOTIFY_FOCUS_IN: AdoptFocus(); return;
    default: break;
  }
  GetElement()->PostNotification(code);
}

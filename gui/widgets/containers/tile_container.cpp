#include "gui/widgets/containers/tile_container.h"

CTileContainer::CTileContainer(CElement* parent) : CContainer(parent) {
  // Made first, so that it lies behind the tiles.
  decoration_ = CElement::Create(Inner());
  host_ = CElement::Create(Inner());
  layout_ = AttachLayout<CTileLayout>(host_);
  Inner()->SetClipChildren(false);
}

void CTileContainer::ApplyProperties(PropertyList properties) {
  CWidget::ApplyProperties(properties);
  for (const ItemProperty& property : properties) {
    if (property.id == PROP_TILE_MODE) mode_ = property.As<TILE_MODE>();
  }
  layout_->SetFillFromBottomRight(mode_ == TILE_FROM_BOTTOM_RIGHT);
  ApplyGridParameters(host_, style_.layout);

  fitsTiles_ = GetElement()->IsAutoHeight();
  if (fitsTiles_) {
    TakeAutoHeight();
    host_->SetAutoHeight(true);
    host_->AddListener(this, ELEMENT_CHANGE_CONTENT, [this] { FitToTiles(); });
    FitToTiles();
  } else {
    Inner()->SetHeight(GetElement()->GetHeight() - 2 * GetPadding().y);
    host_->SetHeight(Inner()->GetHeight());
    UpdateDecoration();
  }
}

// The container is as tall as its tiles need, with the layout's margins. The host follows the tiles by itself: sized to
// the margins as well, it would shrink back and wake this again, in every pass.
void CTileContainer::FitToTiles() {
  const int32_t extent = std::max(layout_->GetExtent(), 0);
  const gfx::Point padding = GetPadding();
  if (Inner()->GetHeight() != extent) Inner()->SetHeight(extent);
  if (GetElement()->GetHeight() != extent + 2 * padding.y) GetElement()->SetHeight(extent + 2 * padding.y);
  UpdateDecoration();
}

void CTileContainer::OnWidthChanged() {
  CWidgetBase::OnWidthChanged();
  host_->SetWidth(Inner()->GetWidth());
  decoration_->SetWidth(Inner()->GetWidth());
}

void CTileContainer::OnHeightChanged() {
  if (fitsTiles_) return FitToTiles();
  CWidgetBase::OnHeightChanged();
  host_->SetHeight(Inner()->GetHeight());
  UpdateDecoration();
}

bool CTileContainer::CyclesWith(BROWSER_ACTION action) const {
  if (action == BROWSER_ACTION_NEXT_FIELD || action == BROWSER_ACTION_PREVIOUS_FIELD) {
    return mode_ == TILE_CYCLE_WITH_TAB;
  }
  return IsSideways(action) && mode_ != TILE_PLAIN;
}

// The band behind the tiles: 3 pixels in from the top and the bottom, in the colour of the look.
void CTileContainer::UpdateDecoration() {
  const int32_t height = Inner()->GetHeight();
  decoration_->SetY(3);
  decoration_->SetHeight(height > 5 ? height - 6 : 0);

  const ImageRef& picture = style_.image.focused;
  if (picture.IsSet()) {
    if (holdsFocus_ || holdsPointer_) {
      picture.ShowOn(GetElement());
    } else {
      GetElement()->ShowImage(false);
    }
    return;
  }
  gfx::Color color = 0;
  if (holdsFocus_) {
    color = style_.background.focused;
  } else if (holdsPointer_) {
    color = style_.background.hover ? style_.background.hover : style_.background.focused;
  }
  decoration_->SetBackgroundColor(color);
}

void CTileContainer::OnNotify(WIDGET_NOTIFY code) {
  switch (code) {
    case NOTIFY_RELAYOUT: return RelayoutParent();
    case NOTIFY_FOCUS_IN:
      AdoptFocus();
      Report({EVENT_TILE_FOCUS});
      holdsFocus_ = true;
      return UpdateDecoration();
    case NOTIFY_FOCUS_OUT:
      GetElement()->PostNotification(code);
      Report({EVENT_TILE_FOCUS, kTileFocusLost});
      holdsFocus_ = false;
      return UpdateDecoration();
    case NOTIFY_POINTER_ENTER: holdsPointer_ = true; return UpdateDecoration();
    case NOTIFY_POINTER_LEAVE: holdsPointer_ = false; return UpdateDecoration();
    default: break;
  }
  const BROWSER_ACTION key = KeyOfNotification(code);
  if (key != BROWSER_ACTION_NONE && CyclesWith(key)) {
    const bool back = key == BROWSER_ACTION_LEFT || key == BROWSER_ACTION_PREVIOUS_FIELD;
    CycleFocus(back ? Direction::kBackward : Direction::kForward);
    return;
  }
  GetElement()->PostNotification(code);
}

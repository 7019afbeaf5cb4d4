#include "gui/widgets/layouts/list_layout.h"

int32_t CVerticalListLayout::PlaceItems(CElement*) {
  int32_t position = margin_;
  bool any = false;
  for (CElement* child : items_) {
    if (!child->IsVisible() || child->IsLayoutManaged()) continue;
    if (vertical_) {
      if (child->GetY() != position) child->SetY(position);
      position += child->GetHeight() + spacing_;
    } else {
      if (child->GetX() != position) child->SetX(position);
      position += child->GetWidth() + spacing_;
    }
    any = true;
  }
  return any ? ExtentOf(margin_, position - spacing_, margin_) : 0;
}

#include "gui/widgets/containers/box_container.h"

#include "gui/runtime/application.h"
#include "gui/runtime/screen_output.h"

CBoxContainer::CBoxContainer(CElement* parent) : CScrollingContainer(parent, DragAxis::kBoth) {
  layout_ = AttachLayout<CBoxLayout>(host_);
  // A child that grows or is shown again changes what the stack needs.
  host_->AddListener(this, ELEMENT_CHANGE_CONTENT, [this] { FitHost(); });
}

void CBoxContainer::ApplyProperties(PropertyList properties) {
  CWidget::ApplyProperties(properties);
  const LayoutParameters& parameters = style_.layout;
  orientation_ = parameters.orientation;
  if (orientation_ == ORIENTATION_VERTICAL) {
    layout_->SetOrientation(1);
    layout_->SetMargin(ScaleY(parameters.listMargin));
    layout_->SetSpacing(ScaleY(parameters.listSpacing));
  } else if (orientation_ == ORIENTATION_HORIZONTAL) {
    layout_->SetOrientation(0);
    layout_->SetMargin(ScaleX(parameters.listMargin));
    layout_->SetSpacing(ScaleX(parameters.listSpacing));
  }
  layout_->LayOut(host_);
  FitHost();
}

// Across the stack the children get the room of the box and the extra; along it, what the stack needs.
void CBoxContainer::FitHost() {
  if (orientation_ == ORIENTATION_NONE) return;
  const int32_t extent = std::max(layout_->GetExtent(), 0);
  const int32_t extra = style_.layout.contentExtra;
  if (orientation_ == ORIENTATION_VERTICAL) {
    SetSize(host_, Inner()->GetWidth() + extra, extent);
  } else {
    SetSize(host_, extent, Inner()->GetHeight() + extra);
  }
}

void CBoxContainer::OnWidthChanged() {
  CScrollingContainer::OnWidthChanged();
  FitHost();
}

void CBoxContainer::OnHeightChanged() {
  CScrollingContainer::OnHeightChanged();
  FitHost();
}

// The option values that the children stand for, first to last. Children without a value keep their ids.
void CBoxContainer::SetValue(WidgetValue value) {
  CWidget::SetValue(std::move(value));
  const ItemOrder* order = std::get_if<ItemOrder>(&value_);
  if (!order) return;
  auto id = order->begin();
  for (CElement* child : host_->Children()) {
    if (id == order->end()) break;
    child->SetId(*id++);
  }
}

// Every release ends a drag, even one that moved nothing.
void CBoxContainer::OnButtonUp(const PointerEvent& event) {
  (void)event;
  if (!host_->GetFirstChild()) return;
  const std::vector<CElement*> order = layout_->Settle(host_);
  GetApplication().ReorderFocus(order);
  // Hidden children are part of the order too: a page that leaves some out must not lose them.
  ItemOrder ids;
  ids.reserve(order.size());
  for (const CElement* child : order) ids.push_back(static_cast<uint16_t>(child->GetId()));
  Report({EVENT_ACTIVATE, std::move(ids)});
}

bool CBoxContainer::MoveFocus(Direction direction) {
  // Before any child has had the focus there is nothing to move on from.
  if (!GetElement()->GetLinkedElement()) return false;
  CElement* next = FindPastFocus(direction);
  if (!next) {
    GetElement()->PostNotification(direction == Direction::kForward ? NOTIFY_KEY_DOWN : NOTIFY_KEY_UP);
    return true;
  }
  return RevealAndFocus(next, StackAxis());
}

bool CBoxContainer::HandleKey(BROWSER_ACTION action) {
  switch (action) {
    case BROWSER_ACTION_RIGHT:
    case BROWSER_ACTION_DOWN: return MoveFocus(Direction::kForward);
    case BROWSER_ACTION_LEFT:
    case BROWSER_ACTION_UP: return MoveFocus(Direction::kBackward);
    case BROWSER_ACTION_HOME:
    case BROWSER_ACTION_END: return host_->GetFirstChild() && FocusEdge(action, StackAxis());
    default: return false;
  }
}

void CBoxContainer::OnNotify(WIDGET_NOTIFY code) {
  switch (code) {
    case NOTIFY_FOCUS_IN:
      AdoptFocus();
      GetElement()->UpdateSelection();
      return;
    case NOTIFY_FOCUS_OUT: return;
    default: break;
  }
  const BROWSER_ACTION key = KeyOfNotification(code);
  const bool sideways = IsSideways(key);
  const bool vertical = key == BROWSER_ACTION_UP || key == BROWSER_ACTION_DOWN || key == BROWSER_ACTION_PAGE_UP ||
                        key == BROWSER_ACTION_PAGE_DOWN || key == BROWSER_ACTION_HOME || key == BROWSER_ACTION_END;
  const bool ours = orientation_ == ORIENTATION_HORIZONTAL ? sideways : vertical;
  // A key of our direction that we cannot use stops here.
  if (ours) {
    HandleKey(key);
    return;
  }
  GetElement()->PostNotification(code);
}

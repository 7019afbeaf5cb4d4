#include "gui/widgets/containers/flow_container.h"

#include "gui/runtime/application.h"

CFlowContainer::CFlowContainer(CElement* parent) : CContainer(parent) {
  host_ = CElement::Create(Inner());
  layout_ = AttachLayout<CFlowLayout>(host_);
}

void CFlowContainer::ApplyProperties(PropertyList properties) {
  CWidget::ApplyProperties(properties);
  ApplyGridParameters(host_, style_.layout);
}

void CFlowContainer::OnWidthChanged() {
  CWidgetBase::OnWidthChanged();
  host_->SetWidth(Inner()->GetWidth());
}

void CFlowContainer::OnHeightChanged() {
  CWidgetBase::OnHeightChanged();
  host_->SetHeight(Inner()->GetHeight());
}

// The children passed up the release of a drag: the focus follows their new order.
void CFlowContainer::OnButtonUp(const PointerEvent&) {
  if (!host_->GetFirstChild()) return;
  GetApplication().ReorderFocus(layout_->Settle(host_));
}

bool CFlowContainer::HandleKey(BROWSER_ACTION action) {
  CApplication& application = GetApplication();
  CElement* next = nullptr;
  switch (action) {
    case BROWSER_ACTION_LEFT:
    case BROWSER_ACTION_UP: next = application.FindFocusNeighbour(FocusNeighbour::kPrevious); break;
    case BROWSER_ACTION_RIGHT:
    case BROWSER_ACTION_DOWN: next = application.FindFocusNeighbour(FocusNeighbour::kNext); break;
    case BROWSER_ACTION_HOME: next = application.FindFocusNeighbour(FocusNeighbour::kFirstEnabled); break;
    case BROWSER_ACTION_END: next = application.FindFocusNeighbour(FocusNeighbour::kLastEnabled); break;
    default: return false;
  }
  return GiveFocusTo(next);
}

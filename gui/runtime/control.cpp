/*
 * Ties a control to its element and supplies default pointer handlers. Each handler here gives the
 * event to the parent element, which offers it to its own owner, so an event climbs until an
 * override takes it or the tree ends.
 */
#include "gui/runtime/control.h"

#include "gui/runtime/element.h"

namespace {

void PassUp(const CControl& control, void (CElement::*handler)(const PointerEvent&), const PointerEvent& event) {
  if (CElement* parent = control.GetParentElement()) (parent->*handler)(event);
}

}  // namespace

CControl::CControl(CElement* parent) {
  // SetOwner fills element_, which the next line passes to the parent's layout, so it must run
  // first.
  CElement::Create(parent)->SetOwner(this);
  if (parent) parent->NotifyChildAdded(element_);
}

CElement* CControl::GetParentElement() const { return element_ ? element_->GetParent() : nullptr; }

void CControl::OnButtonDown(const PointerEvent& event) { PassUp(*this, &CElement::OnButtonDown, event); }
void CControl::OnButtonUp(const PointerEvent& event) { PassUp(*this, &CElement::OnButtonUp, event); }
void CControl::OnButtonUpElsewhere(const PointerEvent& event) { PassUp(*this, &CElement::OnButtonUpElsewhere, event); }
void CControl::OnClick(const PointerEvent& event) { PassUp(*this, &CElement::OnClick, event); }
void CControl::OnPointerState3(const PointerEvent& event) { PassUp(*this, &CElement::OnPointerState3, event); }
void CControl::OnPointerEnter(const PointerEvent& event) { PassUp(*this, &CElement::OnPointerEnter, event); }
void CControl::OnPointerLeave(const PointerEvent& event) { PassUp(*this, &CElement::OnPointerLeave, event); }

// An element's life, its place in the tree, and its listeners.
#include "gui/runtime/element.h"

#include <algorithm>

#include "gui/runtime/layer_surface.h"
#include "gui/runtime/root_control.h"

namespace {

// Adapts a function to a listener. The context is held weakly and tested in Run, since it may be
// retired after the change was noted.
class Reaction final : public CElementListener {
 public:
  Reaction(RefCounted* context, std::function<void()> action) : context_(context), action_(std::move(action)) {}

  void Run() override {
    if (context_) action_();
  }

 private:
  Weak<RefCounted> context_;
  std::function<void()> action_;
};

}  // namespace

CElement::CElement() = default;

CElement* CElement::Create(CElement* parent) {
  auto* element = new CElement;
  if (!parent) {
    GetRootControl().KeepOrphan(element);
    return element;
  }
  // Copied once: a later change of the parent's colour does not reach the child.
  element->foregroundColor_ = parent->foregroundColor_;
  return parent->AppendChild(element);
}

Ref<CElement> CElement::CreateRoot() { return new CElement; }

CElement::~CElement() {
  // The owner is queued for destruction ahead of the children, so its destructor still finds them.
  SetOwner(nullptr);
  while (CElement* child = firstChild_) {
    UnlinkChild(child);
    child->parent_ = nullptr;
    child->Release();
  }
}

void CElement::OnRetired() {
  if (owner_) Retire(*owner_);
  for (CElement* child : Children()) Retire(*child);
}

void CElement::SetOwner(CControl* owner) {
  // The old owner may have been given another element since, so its pointer is cleared only if it
  // still points here.
  if (owner_ && owner_->GetElement() == this) owner_->SetElement(nullptr);
  owner_ = owner;
  if (!owner) return;
  owner->SetElement(this);
  // OnRetired has already run for a retired element, so a late owner must be retired here.
  // AppendChild does the same for a late child.
  if (IsRetired()) Retire(*owner);
}

CElement* CElement::AppendChild(CElement* child) {
  // Taken before RemoveChild, which releases the old parent's reference and could otherwise
  // destroy the child.
  child->AddRef();
  if (child->parent_) child->parent_->RemoveChild(child);
  LinkChild(child, nullptr);
  child->SetParent(this);
  if (IsRetired()) Retire(*child);
  return child;
}

void CElement::NotifyChildAdded(CElement* child) {
  if (layout_) layout_->OnChildAdded(this, child);
}

void CElement::RemoveChild(CElement* child) {
  if (!child || child->parent_ != this) return;
  // The damage is recorded while the child still has its place in the tree. Release comes last
  // because the layout is still handed the child, and clearing origin_ lets SetParent take the
  // next parent's child origin.
  child->DamageSubtree();
  child->ReleaseLayers();
  UnlinkChild(child);
  child->parent_ = nullptr;
  child->origin_ = nullptr;
  if (layout_) layout_->OnChildRemoved(this, child);
  child->Release();
}

void CElement::SetParent(CElement* parent) {
  parent_ = parent;
  if (horizontalAlign_ != Alignment::kNone || verticalAlign_ != Alignment::kNone) parent->alignsChildren_ = true;
  const bool takesChildOrigin = parent->childOrigin_ && !origin_ && !keepOrigin_;
  SetOrigin(takesChildOrigin ? parent->childOrigin_.Get() : parent);
}

// A null `before` means the end.
void CElement::LinkChild(CElement* child, CElement* before) {
  // A reference to the slot that points back: the previous link of `before`, or lastChild_.
  // Inserting X before B in A, B reads A from it, sets A's next link to X, and finally stores X in
  // it.
  CElement*& backLink = before ? before->previousSibling_ : lastChild_;
  child->nextSibling_ = before;
  child->previousSibling_ = backLink;
  (backLink ? backLink->nextSibling_ : firstChild_) = child;
  backLink = child;
}

void CElement::UnlinkChild(CElement* child) {
  (child->previousSibling_ ? child->previousSibling_->nextSibling_ : firstChild_) = child->nextSibling_;
  (child->nextSibling_ ? child->nextSibling_->previousSibling_ : lastChild_) = child->previousSibling_;
  child->previousSibling_ = child->nextSibling_ = nullptr;
}

void CElement::MoveChild(CElement* child, CElement* before) {
  // MoveChildToStart passes the child itself as `before` when it is already first; linking it
  // before itself would break the list. The last test catches a child already in place, including
  // the last one when `before` is null.
  if (!child || child->parent_ != this || child == before || child->nextSibling_ == before) return;
  UnlinkChild(child);
  LinkChild(child, before);
  child->DamageSubtree();
}

void CElement::MoveChildToEnd(CElement* child) { MoveChild(child, nullptr); }

void CElement::MoveChildToStart(CElement* child) { MoveChild(child, firstChild_); }

void CElement::BringToFront() {
  if (!parent_) return;
  parent_->MoveChildToEnd(this);
  NotifyListeners(ELEMENT_CHANGE_X | ELEMENT_CHANGE_CONTENT);
}

void CElement::SendToBack() {
  if (parent_) parent_->MoveChildToStart(this);
}

// Depth first, so the first match in tree order wins when ids repeat. An id of 0 matches elements
// whose id was never set.
CElement* CElement::FindById(uintptr_t id) {
  if (id_ == id) return this;
  for (CElement* child : Children()) {
    if (CElement* found = child->FindById(id)) return found;
  }
  return nullptr;
}

void CElement::Notify(WIDGET_NOTIFY code) {
  if (CControl* owner = ActiveOwner()) owner->OnNotify(code);
}

void CElement::NotifySubtree(WIDGET_NOTIFY code) {
  Notify(code);
  for (CElement* child : Children()) child->NotifySubtree(code);
}

// The search starts at the parent, so this element's own owner is passed over. If the ancestor
// found is retired, Notify drops the code and nothing further up gets it.
void CElement::PostNotification(WIDGET_NOTIFY code) {
  CElement* ancestor = parent_;
  while (ancestor && !ancestor->owner_) ancestor = ancestor->parent_;
  if (ancestor) ancestor->Notify(code);
}

CElementListener* CElement::AddListener(CElementListener* listener, uint32_t mask) {
  listeners_.push_back({listener, mask});
  return listener;
}

CElementListener* CElement::AddListener(RefCounted* context, uint32_t mask, std::function<void()> reaction) {
  return AddListener(new Reaction(context, std::move(reaction)), mask);
}

// A listener added twice has two entries, and one call removes only the first.
void CElement::RemoveListener(CElementListener* listener) {
  const auto entry = std::ranges::find_if(listeners_, [=](const ListenerEntry& e) { return e.listener == listener; });
  if (entry != listeners_.end()) listeners_.erase(entry);
}

void CElement::NotifyListeners(uint32_t mask) {
  for (const ListenerEntry& entry : listeners_) {
    if (entry.mask & mask) entry.listener->Schedule();
  }
}

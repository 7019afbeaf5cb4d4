/*
 * Builds one element tree per visit, with the content root, the tooltip and the cursor under the
 * screen element, and takes it apart again. The control itself is a lasting singleton, so only its
 * ties to the tree are made and cut.
 */
#include "gui/runtime/root_control.h"

#include "gui/runtime/compositor.h"
#include "gui/runtime/input_dispatcher.h"
#include "gui/runtime/pointer_cursor.h"
#include "gui/runtime/tooltip.h"

void CRootControl::BuildRoots(int32_t width, int32_t height) {
  screenElement_ = CElement::CreateRoot();
  CElement* contentRoot = CElement::Create(screenElement_);
  for (CElement* root : {screenElement_.Get(), contentRoot}) {
    root->SetWidth(width);
    root->SetHeight(height);
  }
  contentRoot->SetOwner(this);
  tooltip_ = CreateControl<CTooltip>(screenElement_);
  CElement* cursor = CreateControl<CPointerCursor>(screenElement_)->GetElement();
  cursor->SetPosition({width / 2, height / 2});

  GetCompositor().Attach(screenElement_, tooltip_->GetElement(), cursor);
  GetInputDispatcher().SetInputRoot(contentRoot);
}

void CRootControl::DestroyRoots() {
  // The compositor lets go before the elements it was given are released.
  GetCompositor().Detach();
  // This control outlives its element.
  if (GetElement()) GetElement()->SetOwner(nullptr);
  screenElement_ = nullptr;
  orphans_.clear();
  GetApplication().ClearFocusables();
  // Has to come last: the releases above only queue objects, and with the default serial of 0 none
  // counts as too old to delete.
  DestroyRetired();
}

CTooltip* CRootControl::GetTooltip() const { return static_cast<CTooltip*>(tooltip_.Get()); }

CRootControl& GetRootControl() {
  static auto& root = *new Ref<CRootControl>(new CRootControl);
  return *root;
}

#include "gui/binding/page_display.h"

#include <utility>

#include "gui/binding/form_navigation.h"
#include "gui/binding/item_widgets.h"
#include "gui/runtime/application.h"
#include "gui/runtime/compositor.h"
#include "gui/runtime/keyboard_bridge.h"
#include "gui/runtime/timer_manager.h"
#include "gui/runtime/upcalls.h"
#include "gui/widgets/widget.h"
#include "platform/base/scope.h"

ItemNode* DisplayedPage = nullptr;
ItemNode* CurrentPageRoot = nullptr;
ItemDescriptor* CurrentPageFocus = nullptr;
bool ModalDialogRunning = false;

namespace {

constexpr int32_t kPageTimerTicks = 1000 / CTimerManager::kTickMs;

TimerHandle PageTimer;
bool KeyboardHiddenForDialog = false;

CElement* FocusedElement() { return GetApplication().FindFocusNeighbour(FocusNeighbour::kFocused); }

bool IsShowing(const CElement* element) {
  return !element || (element->IsVisible() && IsShowing(element->GetParent()));
}

void FollowWithPageTimer(CElement* page) {
  if (PageTimer.IsActive()) return PageTimer.SetElement(page);
  PageTimer = GetTimerManager().AddElementTimer(page, kPageTimerTicks, 0);
}

void GiveFirstFocus(ItemNode& page, const ItemDescriptor* focus) {
  const ItemNode* item = focus ? FindItemByDescriptor(focus, page) : nullptr;
  if (item && item->widget && IsShowing(item->Element())) GetApplication().SetFocus(item->Element());

  const auto* binding = page.descriptor.As<PageBinding>();
  if (binding && !FocusedElement()) binding->focusDefault(page.descriptor);
  GetApplication().GetFocusOrFirst();
}

void PlaceOnScreenKeyboard(const ItemNode& page) {
  const bool toggle = KeyboardHiddenForDialog ? !page.hidesKeyboard : page.hidesKeyboard && IsOnScreenKeyboardVisible();
  if (toggle) {
    ToggleOnScreenKeyboard();
    KeyboardHiddenForDialog = page.hidesKeyboard;
  }
  if (IsOnScreenKeyboardVisible()) GetKeyboardWindowElement()->BringToFront();
}

template <typename T>
void ForgetIfSame(T*& reference, const T& freed) {
  if (reference == &freed) reference = nullptr;
}

}  // namespace

void ShowPage(ItemNode* page, const ItemDescriptor* focus) {
  if (!page) return;
  const ItemDispatchScope dispatch;
  CApplication& application = GetApplication();
  HideTooltip();

  const bool changing = page != DisplayedPage || !page->widget;
  if (changing) {
    // An edit box commits when it is left, and may open a message box of its own: let it finish before anything moves.
    application.ReleaseFocus(FocusedElement());
    application.ReleasePointerListeners();
    application.ClearFocusables();
  }
  DisplayedPage = page;
  if (page->widget) {
    page->Element()->BringToFront();
  } else {
    CreateItemWidgets(*page);
    InitItemWidgets(*page);
  }
  {
    const ScopedValue listingFocusables(PageChanging, changing);
    RefreshItems(page);
  }

  CElement* element = page->Element();
  if (!element) return;
  FollowWithPageTimer(element);
  GetCompositor().SetCurrentPageElement(element);
  if (changing) element->AddDirtyRegion();
  PlaceOnScreenKeyboard(*page);
  GiveFirstFocus(*page, focus);
}

ItemDescriptor* FocusedItemIn(ItemNode& page) {
  // The deepest item whose element holds the focused one: a row's focus may sit on a part inside it.
  for (const CElement* element = FocusedElement(); element; element = element->GetParent()) {
    ItemNode* holder = nullptr;
    page.ForEach([&](ItemNode& item) {
      if (!holder && item.Element() == element) holder = &item;
    });
    if (holder == &page) return nullptr;
    if (holder) return &holder->descriptor;
  }
  return nullptr;
}

void RememberCurrentPageFocus() {
  if (!CurrentPageRoot) return;
  if (ItemDescriptor* focus = FocusedItemIn(*CurrentPageRoot)) CurrentPageFocus = focus;
}

void GoToPreviousPage() { ShowPage(CurrentPageRoot, CurrentPageFocus); }

void ClosePopupPage() {
  if (ModalDialogRunning) return GetApplication().RequestModalExit();
  GoToPreviousPage();
}

void RunModalDialog(std::unique_ptr<ItemNode> dialog) {
  {
    const ScopedValue running(ModalDialogRunning, true);
    ShowPage(dialog.get());
    // The release of the click that opened the dialog is not a click in it.
    GetApplication().SetPrimaryHeld(false);
    GetApplication().RunModal();
  }
  FreeItemTree(std::move(dialog));
  GoToPreviousPage();
}

bool FocusItem(const ItemNode& item) {
  CElement* element = item.Element();
  if (!element) return false;
  if (!element->IsFocusable()) {
    CElement* remembered = CElement::FindFocusable(element->GetLinkedElement());
    element = remembered ? remembered : CElement::FindFocusable(element->GetFirstChild());
  }
  if (!element || !element->IsEnabled() || !IsShowing(element)) return false;
  GetApplication().SetFocus(element);
  return true;
}

bool IsFocusInside(const ItemNode& tree) {
  const CElement* element = FocusedElement();
  while (element && element != tree.Element()) element = element->GetParent();
  return element != nullptr;
}

void RevealFocusedItem() {
  CElement* focused = FocusedElement();
  if (!focused) return;
  GetListenerQueue().RunScheduled();
  LastFocusedElement = focused;
  focused->PostNotification(NOTIFY_ENSURE_VISIBLE);
}

void HideTooltip() {
  CElement* tooltip = GetCompositor().GetTooltipElement();
  if (!tooltip) return;
  tooltip->SetVisible(false);
  tooltip->SendToBack();
}

void ResetPageDisplay() {
  PageTimer.Stop();
  KeyboardHiddenForDialog = false;
  ModalDialogRunning = false;
  ItemRefreshEnabled = true;
}

void ForgetDisplayedItem(const ItemNode& item) {
  for (ItemNode** page : {&DisplayedPage, &CurrentPageRoot, &CurrentFormPage, &PreviousFormPage}) {
    ForgetIfSame(*page, item);
  }
  for (ItemDescriptor** focus : {&CurrentPageFocus, &LastShellTab, &ModeSwitchFocus, &DashboardFocus}) {
    ForgetIfSame(*focus, item.descriptor);
  }
}

void RefreshKeyboardPictureItem() {
  if (!CurrentPageRoot) return;
  for (const auto& child : CurrentPageRoot->children) {
    if (child->type == WIDGET_IMAGE) child->MarkDirty(ITEM_DIRTY_STATE);
  }
  RefreshItems(CurrentPageRoot);
}

#include "gui/pages/form_pages.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/setup/setup_forms.h"
#include "engine/strings/hii_strings.h"
#include "generated/strings.h"
#include "gui/binding/control_items.h"
#include "gui/binding/form_navigation.h"
#include "gui/binding/item_widgets.h"
#include "gui/binding/page_display.h"
#include "gui/binding/page_refresh.h"
#include "gui/pages/board/board_settings.h"
#include "gui/pages/dialogs/confirm_dialog.h"
#include "gui/pages/form_rows.h"
#include "gui/pages/shell.h"
#include "gui/pages/styles.h"
#include "gui/widgets/containers/page_container.h"
#include "post/flow/boot_flow.h"

namespace {

// Its first form is offered only when a boot flow asks for it.
constexpr EFI_GUID kRecoveryFormSetGuid = "80E1202E-2697-4264-9CC9-80762C3E5863"_guid;

// A driver that updates its forms has them removed and added again; the user stays on the same question. That holds
// for every form of the set, not only the one shown: a driver that rebuilds its forms as one of its links is followed
// drops the form that the link is on as well, and Back must find the link again.
struct DroppedFocus {
  EFI_HII_HANDLE handle;
  uint16_t formId;
  FavouriteKeys remembered;
};
std::vector<DroppedFocus> DroppedPages;

std::optional<FavouriteKeys> TakeDroppedFocus(EFI_HII_HANDLE handle, uint16_t formId) {
  const auto dropped = std::ranges::find_if(
      DroppedPages, [&](const DroppedFocus& page) { return page.handle == handle && page.formId == formId; });
  if (dropped == DroppedPages.end()) return std::nullopt;
  const FavouriteKeys remembered = dropped->remembered;
  DroppedPages.erase(dropped);
  return remembered;
}

FormPageBinding& BindingOf(ItemNode& page) { return *page.descriptor.As<FormPageBinding>(); }

// The search results stand in for the current form page, but they are a list and slide nowhere.
CPageContainer* ContainerOf(const ItemNode* page) {
  return page && page->type == WIDGET_PAGE ? static_cast<CPageContainer*>(page->widget) : nullptr;
}

template <typename Predicate>
ItemNode* FindPageWhere(Predicate matches) {
  ItemNode* area = ShellRoot.Find(SHELL_FORM_AREA);
  if (!area) return nullptr;
  const auto page = std::ranges::find_if(area->children, [&](const auto& item) { return matches(BindingOf(*item)); });
  return page == area->children.end() ? nullptr : page->get();
}

bool IsSetupForm(const PageRecord& record, uint16_t formId) {
  return record.formId == formId && record.FormSetGuid() == kSetupFormSetGuid;
}

void GoBackForm() {
  if (!CurrentFormPage) return;
  const PageRecord* favourites = MyShelfMode && MyShelfDepth == 1 ? FindSetupFormPage(kMyShelfFormId) : nullptr;
  NavigationDirection = NAVIGATION_BACK;
  GoToFormPage(favourites ? favourites->number : GetPageInfo(CurrentFormPageNumber)->parent);
}

// The path row shows where the form is, which says nothing of what Enter on it does.
void ShowBackButtonHelp(ItemDescriptor&, bool focused) {
  SetShellHelpText(focused ? LoadDriverString(STR_BACK_BUTTON_HELP) : std::u16string());
}

bool CanGoBack() {
  if (!CurrentFormPage) return false;
  return (MyShelfMode && MyShelfDepth == 1) || !IsTopLevelParent(GetPageInfo(CurrentFormPageNumber)->parent);
}

void BuildRows(ItemNode& page, const PageRecord& record) {
  ItemNode& list = FormListOf(page);
  FreeChildItems(list);
  if (!IsTopLevelParent(record.parent)) {
    BuildSubtitleItems(list, {.pageNumber = record.number, .handler = GoBackForm, .focus = ShowBackButtonHelp});
  }
  // Expanding a list may call a driver, so the controls are taken first.
  BindingOf(page).controls = record.controls;
  BindingOf(page).parent = record.parent;
  for (const ControlRecord* control : BindingOf(page).controls) {
    if (IsListControl(*control)) {
      AppendListRows(list, *control, record.formId);
    } else {
      BuildCompositeControlItem(list, *control, record.formId);
    }
  }
}

// Makes the rows anew when the form has run-time lists, other controls than before, or another page to go back to: a
// driver's form that was built before the board's list of such forms was laid out learnt its place in it only then.
// True when it did.
bool SyncFormPageItems(ItemNode& page, const PageRecord& record) {
  const bool hasLists =
      std::ranges::any_of(record.controls, [](const auto* control) { return IsListControl(*control); });
  const FormPageBinding& built = BindingOf(page);
  if (!hasLists && built.controls == record.controls && built.parent == record.parent) return false;
  DestroyItemWidgets(page);
  BuildRows(page, record);
  return true;
}

void StopPageAnimations() {
  for (const ItemNode* page : {PreviousFormPage, CurrentFormPage}) {
    if (CPageContainer* container = ContainerOf(page)) container->FinishAnimation();
  }
}

void HideAllFormPages() {
  for (const auto& page : ShellRoot.Find(SHELL_FORM_AREA)->children) {
    page->descriptor.state = WidgetState::kHidden;
    UpdateItemState(*page);
  }
}

void RememberTabForm(uint16_t pageNumber) {
  const PageRecord* top = TabPageOf(MyShelfMode ? FindSetupFormPage(kMyShelfFormId) : GetPageInfo(pageNumber));
  if (!top) return;
  for (const auto& tab : ShellRoot.Find(SHELL_TAB_BAR)->children) {
    FormLink& link = *tab->descriptor.As<FormLink>();
    if (link.pageNumber == top->number) link.rememberedPageNumber = pageNumber;
  }
}

// Makes the form the current one and gives it the focus. False when it has no page.
bool OpenFormPage(uint16_t pageNumber) {
  BuildFormPages(pageNumber, pageNumber + 1);
  ItemNode* page = FindFormPage(pageNumber);
  if (!page) return false;
  const PageRecord& record = *GetPageInfo(pageNumber);
  const FavouriteKeys remembered = BindingOf(*page).rememberedControl;

  StopPageAnimations();
  HideAllFormPages();
  SetShellHelpText({});
  PreviousFormPage = CurrentFormPage;
  CurrentFormPage = page;
  CurrentFormPageNumber = pageNumber;
  CurrentFormId = record.formId;
  if (CurrentPageRoot == ShellRoot) CurrentPageFocus = &page->descriptor;

  SyncFormPageItems(*page, record);
  page->descriptor.state = WidgetState::kNormal;
  if (page->widget) {
    ReloadItems(page);
    RefreshItems(page);
    page->Element()->BringToFront();
  } else {
    BuildItemWidgets(*page);
  }
  if (!FocusControlItem(remembered) && FocusItem(*page)) RevealFocusedItem();
  return true;
}

}  // namespace

const PageRecord* TabPageOf(const PageRecord* page) {
  for (size_t steps = PageList.size(); page && !IsTopLevelParent(page->parent) && steps > 0; --steps) {
    page = GetPageInfo(page->parent);
  }
  return page;
}

bool IsFormOffered(const PageRecord& record) {
  if (!record.IsLive() || IsSetupForm(record, kRootFormId) || IsSetupForm(record, kUnlistedFormId)) return false;
  return BootFlowStartPage != 0 || record.formId != 1 || record.FormSetGuid() != kRecoveryFormSetGuid;
}

bool BuildFormPages(uint32_t first, uint32_t end) {
  bool built = false;
  ItemNode* area = ShellRoot.Find(SHELL_FORM_AREA);
  for (uint32_t number = first; area && number < end; ++number) {
    const PageRecord* record = GetPageInfo(number);
    if (!record || !IsFormOffered(*record) || FindFormPage(record->number)) continue;

    FormPageBinding binding{record->number, record->formId, record->handle};
    if (const std::optional<FavouriteKeys> remembered = TakeDroppedFocus(record->handle, record->formId)) {
      binding.rememberedControl = *remembered;
    }
    ItemNode& page = AppendItem(*area, WIDGET_PAGE, binding,
                                At(0, 0, kFormPageWidth, kFormPageHeight) + Fill(theme::kBackground) +
                                    ItemStyle{{PROP_NAVIGATION_MODE, NAVIGATE_THEN_LEAVE}});
    page.descriptor.state = WidgetState::kHidden;
    AppendFormList(page, At(0, 5, kFormPageWidth, kFormPageHeight - 10));
    BuildRows(page, *record);
    built = true;
  }
  return built;
}

void BuildHiddenFormPage(uint16_t pageNumber) {
  BuildFormPages(pageNumber, pageNumber + 1);
  ItemNode* page = FindFormPage(pageNumber);
  if (!page || page->widget) return;
  page->descriptor.state = WidgetState::kNormal;
  BuildItemWidgets(*page);
  page->descriptor.state = WidgetState::kHidden;
  UpdateItemState(*page);
}

ItemNode& FormListOf(ItemNode& page) { return *page.children.front(); }

ItemNode* FindFormPage(uint16_t pageNumber) {
  return FindPageWhere([pageNumber](const FormPageBinding& page) { return page.pageNumber == pageNumber; });
}

ItemNode* FindFormPageByFormId(uint16_t formId) {
  const PageRecord* record = FindSetupFormPage(formId);
  return record ? FindFormPage(record->number) : nullptr;
}

void GoToFormPage(uint16_t pageNumber) {
  if (!ShellRoot) return;
  const NAVIGATION_DIRECTION direction = std::exchange(NavigationDirection, NAVIGATION_FORWARD);
  const uint8_t depth = MyShelfDepth;
  // The back button shows the way that was taken, so the depth has to be right before the page is filled.
  if (MyShelfMode && direction == NAVIGATION_FORWARD && pageNumber != CurrentFormPageNumber) ++MyShelfDepth;
  if (MyShelfMode && direction == NAVIGATION_BACK && MyShelfDepth > 0) --MyShelfDepth;
  if (!OpenFormPage(pageNumber)) {
    MyShelfDepth = depth;
    return;
  }
  RememberTabForm(pageNumber);
  // The focus must not stay behind on a page that is no longer showing.
  if (!IsFocusInside(*CurrentFormPage) && direction != NAVIGATION_MY_SHELF_TAB) FocusLastShellTab();
}

void ReopenFormPage() {
  // Search lists its results on a page of its own, which no form has.
  const auto* page = CurrentFormPage ? CurrentFormPage->descriptor.As<FormPageBinding>() : nullptr;
  if (page) GoToFormPage(page->pageNumber);
}

void OpenShellTab(ItemDescriptor& tab) {
  const FormLink& link = *tab.As<FormLink>();
  MyShelfMode = false;
  LastShellTab = &tab;
  if (OpenFormPage(link.rememberedPageNumber) || OpenFormPage(link.pageNumber)) AnimatePageChange();
}

void AnimatePageChange() {
  if (ShellTabFocusing || PreviousFormPage == CurrentFormPage || !IsPageAnimationEnabled()) return;
  CPageContainer* leaving = ContainerOf(PreviousFormPage);
  CPageContainer* entering = ContainerOf(CurrentFormPage);
  if (leaving) leaving->StartAnimation(CPageContainer::Transition::kFadeOut);
  if (entering) entering->StartAnimation(CPageContainer::Transition::kSlideIn);
}

void LeaveFormPage() {
  if (CanGoBack()) return GoBackForm();
  ShowConfirmDialog(MSGBOX_EXIT_WITHOUT_SAVING, CONFIRM_EXIT_WITHOUT_SAVING);
}

EFI_STATUS ExitCurrentForm() {
  if (!CurrentFormPage) return EFI_UNSUPPORTED;
  if (CanGoBack()) {
    GoBackForm();
  } else {
    ShowConfirmDialog(MSGBOX_EXIT_WITHOUT_SAVING, CONFIRM_DISCARD_TO_FRONT_PAGE);
  }
  return EFI_SUCCESS;
}

void DropFormPage(uint16_t pageNumber) {
  ItemNode* page = FindFormPage(pageNumber);
  if (!page) return;
  const FormPageBinding& binding = BindingOf(*page);
  // Dropped again before it was built again, it keeps what it had since.
  TakeDroppedFocus(binding.handle, binding.formId);
  DroppedPages.push_back({binding.handle, binding.formId, binding.rememberedControl});
  StopPageAnimations();
  FreeItemTree(RemoveChildItem(*page->parent, *page));
}

void ReturnToFormPage(ItemNode* returnPage, const ItemDescriptor* focus) {
  // A form set that went away meanwhile took its rows along. Only addresses are compared, so what is gone is never
  // read.
  bool focusBuilt = false;
  const auto look = [&](ItemNode& node) { focusBuilt |= &node.descriptor == focus; };
  if (ItemNode* area = ShellRoot.Find(SHELL_FORM_AREA)) area->ForEach(look);
  if (returnPage) returnPage->ForEach(look);

  CurrentPageRoot = returnPage;
  // Its page may have been built anew meanwhile, when a driver changed its forms.
  CurrentFormPage = FindFormPage(static_cast<uint16_t>(CurrentFormPageNumber));
  ShowPage(returnPage, focusBuilt ? focus : nullptr);
  if (CurrentFormPage) {
    ReloadItems(CurrentFormPage);
    RefreshItems(CurrentFormPage);
  }
  GetApplication().ClearHover();
}

void RelinkPageItemsToControls() {
  const auto isStale = [](const FormPageBinding& page) {
    const PageRecord* record = GetPageInfo(page.pageNumber);
    return !record || record->handle != page.handle || record->formId != page.formId;
  };
  while (ItemNode* page = FindPageWhere(isStale)) DropFormPage(BindingOf(*page).pageNumber);
}

bool FocusControlItem(FavouriteKeys keys) {
  if (!CurrentFormPage) return false;
  for (const auto& row : FormListOf(*CurrentFormPage).children) {
    const ControlRecord* control = row->descriptor.Control();
    if (!control || GetFavouriteKeys(*control) != keys || !FocusItem(*row)) continue;
    RevealFocusedItem();
    return true;
  }
  return false;
}

void ShellControlHandler(ItemDescriptor& tile, bool focused) {
  if (!tile.node.IsInside(CurrentFormPage)) return;
  const ControlRecord& control = *tile.Control();
  SetShellHelpText(focused ? LoadHiiString(control.handle, control.help) : std::u16string());
  if (!focused) return;
  // The search results, which stand in for a form page, have nothing to remember.
  if (auto* page = CurrentFormPage->descriptor.As<FormPageBinding>())
    page->rememberedControl = GetFavouriteKeys(control);
}

#include "gui/pages/shell.h"

#include <iterator>
#include <utility>
#include <vector>

#include "engine/setup/setup_forms.h"
#include "generated/pictures.h"
#include "generated/strings.h"
#include "gui/binding/control_items.h"
#include "gui/binding/form_navigation.h"
#include "gui/binding/item_widgets.h"
#include "gui/binding/page_display.h"
#include "gui/binding/page_refresh.h"
#include "gui/pages/boot_pages.h"
#include "gui/pages/dashboard.h"
#include "gui/pages/fan_page.h"
#include "gui/pages/form_pages.h"
#include "gui/pages/form_rows.h"
#include "gui/pages/front_page.h"
#include "gui/pages/function_keys.h"
#include "gui/pages/item_refresh.h"
#include "gui/pages/monitor_panel.h"
#include "gui/pages/my_shelf.h"
#include "gui/pages/save_summary.h"
#include "gui/pages/setup_start.h"
#include "gui/pages/styles.h"
#include "gui/pages/tooltips.h"
#include "gui/runtime/application.h"
#include "gui/runtime/upcalls.h"
#include "platform/base/debug.h"
#include "platform/base/scope.h"

ItemTree ShellRoot;
bool ShellTabFocusing = false;

namespace {

// Built with the shell, because the lists on them decide where the forms of other drivers belong.
constexpr uint16_t kPrebuiltForms[] = {kStartFormId,   kTuningFormId, kAdvancedFormId, kMyShelfFormId,
                                       kMonitorFormId, kBootFormId,   kToolFormId,     kExitFormId};

void ModeSwitchButton() {
  ModeSwitchFocus = CurrentPageFocus;
  RefreshDashboard();
}

void TickShell() {
  if (CurrentFormPage && RefreshAllowed && TickItemRefresh(*CurrentFormPage)) RefreshItems(CurrentFormPage);
}

// Any other tab would open its page when it got the focus.
void FocusCurrentForm() {
  if (!CurrentFormPage || !FocusItem(*CurrentFormPage)) FocusLastShellTab();
}

// Esc inside a form walks back up the forms and asks on a top form whether to leave setup. From the tabs or the
// toolbars it offers to drop the changes and go to the start page, from which the boot pages are reached.
void CancelInShell() {
  if (CurrentFormPage && IsFocusInside(*CurrentFormPage)) return LeaveFormPage();
  ExitKey();
}

ItemStyle TabStyle() {
  return Sized(120, 30) + TextStyle(16, theme::kTextMuted) +
         ItemStyle{{PROP_TEXT_AUTO_SIZE, true},
                   {PROP_LABEL_X, 12},
                   {PROP_ACTIVATE_ON_FOCUS, true},
                   {PROP_FOCUS_IMAGE_ID, kPictureTabSelected},
                   {PROP_HOVER_FOCUS_IMAGE_ID, kPictureTabSelected},
                   {PROP_SELECTED_TEXT_COLOR, theme::kAccent},
                   {PROP_FOCUS_TEXT_COLOR, theme::kAccent},
                   {PROP_HOVER_FOCUS_TEXT_COLOR, theme::kAccent},
                   {PROP_HOVER_TEXT_COLOR, theme::kText}};
}

void BuildShellFrame() {
  const PageBinding keys{.cancel = CancelInShell, .tick = TickShell, .focusDefault = FocusCurrentForm};
  std::vector<ItemTemplateRow> rows = {
      {SHELL_ROOT, kNoParent, WIDGET_PAGE, keys,
       FullScreen() + Fill(theme::kBackground) + ItemStyle{{PROP_NAVIGATION_MODE, NAVIGATE_BY_TAB}}},
      {kUnnamed, SHELL_ROOT, WIDGET_IMAGE, {}, At(0, 706, kDesignWidth, 62) + Fill(theme::kBackdrop)},
      VersionLineRow(SHELL_ROOT),

      {SHELL_SETUP_PAGE, SHELL_ROOT, WIDGET_SETUP_PAGE, {}, At(0, 81, kFormPageWidth, 621)},
      {kUnnamed, SHELL_SETUP_PAGE, WIDGET_IMAGE, {}, At(16, 29, 816, 1) + Fill(theme::kRaised)},
      {SHELL_TAB_BAR,
       SHELL_SETUP_PAGE,
       WIDGET_HORIZONTAL_LIST,
       {},
       At(16, 0, 816, 30) + ItemStyle{{PROP_TRACK_SELECTION, true}}},
      {SHELL_FORM_AREA,
       SHELL_SETUP_PAGE,
       WIDGET_PAGE,
       {},
       At(0, 30, kFormPageWidth, kFormPageHeight) + ItemStyle{{PROP_CLIP_CHILDREN, true}}},
      {kUnnamed, SHELL_SETUP_PAGE, WIDGET_IMAGE, {}, At(16, 502, 816, 1) + Fill(theme::kRaised)},
      {kUnnamed, SHELL_SETUP_PAGE, WIDGET_IMAGE, {}, At(18, 512, 22, 22) + Picture(kPictureHelpInfo)},
      {SHELL_HELP_LINE,
       SHELL_SETUP_PAGE,
       WIDGET_TEXT,
       {},
       At(50, 514, 777, 104) + TextStyle(13, theme::kTextMuted) + ItemStyle{{PROP_TEXT_VALIGN, TEXT_VALIGN_TOP}}},
  };
  AppendTopBarRows(
      rows, SHELL_ROOT, ItemBinding{STR_ADVANCED_MODE_TITLE},
      {
          ToolbarButtonRow({STR_MY_SHELF_BUTTON, OpenMyShelfKey, PointerTooltip(STR_MY_SHELF_TOOLTIP)},
                           kPictureToolbarStar, kPictureToolbarStarActive),
          ToolbarButtonRow({STR_FAN_CONTROL_BUTTON, OpenFanControlPage, PointerTooltip(STR_FAN_CONTROL_TOOLTIP)},
                           kPictureToolbarFan, kPictureToolbarFanActive),
      });
  const ItemTemplateRow bottomBar[] = {
      {SHELL_BOTTOM_BAR,
       SHELL_ROOT,
       WIDGET_TILE,
       {},
       At(0, 708, kDesignWidth, 29) + ItemStyle{{PROP_TILE_MODE, TILE_FROM_BOTTOM_RIGHT}}},
      {kUnnamed, SHELL_BOTTOM_BAR, WIDGET_BUTTON, ItemBinding{STR_LAST_MODIFIED_BUTTON, EventLogToolbarButton},
       ToolbarButtonStyle(kPictureToolbarHistory, kPictureToolbarHistoryActive)},
      {kUnnamed, SHELL_BOTTOM_BAR, WIDGET_BUTTON, ItemBinding{STR_SIMPLE_MODE_BUTTON, ModeSwitchButton},
       ToolbarButtonStyle(kPictureToolbarMode, kPictureToolbarModeActive)},
      {kUnnamed, SHELL_BOTTOM_BAR, WIDGET_BUTTON,
       ItemBinding{STR_HOT_KEYS_BUTTON, GeneralHelpKey, PointerTooltip(STR_HOT_KEYS_TOOLTIP)},
       ToolbarButtonStyle(kPictureToolbarKeyboard, kPictureToolbarKeyboardActive)},
      FaqButtonRow(SHELL_BOTTOM_BAR),
  };
  rows.insert(rows.end(), std::begin(bottomBar), std::end(bottomBar));
  ShellRoot = BuildItemTree(rows);
}

void BuildShellTabs() {
  ItemNode& bar = *ShellRoot.Find(SHELL_TAB_BAR);
  const PageRecord* favourites = FindSetupFormPage(kMyShelfFormId);
  for (const PageRecord& page : PageList) {
    if (!IsFormOffered(page) || !IsTopLevelParent(page.parent) || page.Has(PAGE_FLAG_ADDED)) continue;
    const FormLink link{.formId = page.formId,
                        .formSet = page.FormSetGuid(),
                        .pageNumber = page.number,
                        .rememberedPageNumber = page.number,
                        .handler = &page == favourites ? OpenShellMyShelfTab : OpenShellTab};
    AppendItem(bar, WIDGET_BUTTON, link, TabStyle()).descriptor.itemClass = ITEM_CLASS_FORM_TAB;
  }
}

void FocusTab(const ItemNode& tab) {
  const ScopedValue withoutAnimation(ShellTabFocusing, true);
  GetApplication().SetFocus(tab.Element());
  GetListenerQueue().RunScheduled();
}

}  // namespace

bool BuildAdvancedShellStep() {
  if (!ShellRoot) {
    const PageRecord* root = FindSetupFormPage(kRootFormId);
    RootFormPageNumber = root ? root->number : kRootPage;
    MyShelfMode = false;
    MyShelfDepth = 0;
    NavigationDirection = NAVIGATION_FORWARD;
    BuildShellFrame();
    BuildShellTabs();
    BuildShellMenuGrid(*ShellRoot);
    ChooseShellStartTab();
    return true;
  }
  for (const uint16_t formId : kPrebuiltForms) {
    const PageRecord* page = FindSetupFormPage(formId);
    if (page && BuildFormPages(page->number, page->number + 1)) return true;
  }
  return false;
}

void BuildAdvancedShell() {
  while (BuildAdvancedShellStep()) continue;
}

void BuildAdvancedShellWidgets() {
  if (!ShellRoot || ShellRoot->widget) return;
  CreateItemWidgets(*ShellRoot);
  InitItemWidgets(*ShellRoot);
  RefreshItems(ShellRoot);
  if (LastShellTab) BuildHiddenFormPage(LastShellTab->As<FormLink>()->pageNumber);
  // Behind whatever is on the screen, until it is shown.
  if (CElement* element = ShellRoot->Element()) element->SendToBack();
  DebugPrint("setup: the advanced shell is ready\n");
}

void ChooseShellStartTab() {
  const ItemNode* bar = ShellRoot.Find(SHELL_TAB_BAR);
  if (!bar) return;  // not built yet: its build chooses
  ItemNode* start = FindShellTab(kStartFormId);
  if (!start && !bar->children.empty()) start = bar->children.front().get();
  if (!start) return;
  FormLink& link = *start->descriptor.As<FormLink>();
  link.rememberedPageNumber = link.pageNumber;
  LastShellTab = &start->descriptor;
}

ItemNode* FindShellTab(uint16_t formId) {
  const ItemNode* bar = ShellRoot.Find(SHELL_TAB_BAR);
  if (!bar) return nullptr;
  for (const auto& tab : bar->children) {
    const FormLink& link = *tab->descriptor.As<FormLink>();
    if (link.formId == formId && link.formSet == kSetupFormSetGuid) return tab.get();
  }
  return nullptr;
}

void FocusShellTab(uint16_t formId) {
  if (const ItemNode* tab = FindShellTab(formId)) FocusTab(*tab);
}

void FocusLastShellTab() {
  if (LastShellTab) FocusTab(LastShellTab->node);
}

void ShowShell() {
  BuildAdvancedShell();
  CurrentPageRoot = ShellRoot;
  ReopenCurrentPage();
}

void ReopenCurrentPage() {
  const ScopedValue withoutAnimation(ShellTabFocusing, true);
  ShowPage(CurrentPageRoot, CurrentPageRoot == ShellRoot ? LastShellTab : CurrentPageFocus);
}

void ShowShellAfterReload() {
  if (std::exchange(ReloadMainPagesRequested, false) && CurrentPageRoot == DisplayedPage) ReopenCurrentPage();
}

void SetShellHelpText(std::u16string text) {
  ItemNode* line = ShellRoot.Find(SHELL_HELP_LINE);
  if (!line) return;
  SetItemText(*line, std::move(text));
  RefreshItems(line);
}

void RefreshMainPages() {
  for (const ItemTree* page : {&ShellRoot, &DashboardRoot, &FanControlPage, &MyShelfPage}) ReloadItems(*page);
}

void ReloadFrontAndBootPages() {
  for (const ItemTree* page : {&FrontPageRoot, &BootPriorityPageRoot, &BootMenuPageRoot}) ReloadItems(*page);
  RefreshMainPages();
}

void SwitchSetupModeKey() {
  if (ShellRoot.IsDisplayed()) return ModeSwitchButton();
  if (!DashboardRoot.IsDisplayed()) return;
  CurrentPageFocus = ModeSwitchFocus;
  ShowAdvancedShell();
}

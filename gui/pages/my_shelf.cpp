#include "gui/pages/my_shelf.h"

#include <algorithm>
#include <ranges>
#include <utility>
#include <vector>

#include "engine/setup/setup_data.h"
#include "engine/setup/setup_forms.h"
#include "engine/strings/hii_strings.h"
#include "generated/pictures.h"
#include "generated/strings.h"
#include "gui/binding/control_items.h"
#include "gui/binding/form_navigation.h"
#include "gui/binding/item_template.h"
#include "gui/binding/item_widgets.h"
#include "gui/binding/page_display.h"
#include "gui/binding/page_refresh.h"
#include "gui/binding/upcalls.h"
#include "gui/pages/form_pages.h"
#include "gui/pages/form_rows.h"
#include "gui/pages/shell.h"
#include "gui/pages/styles.h"
#include "gui/runtime/application.h"
#include "gui/runtime/element_listener.h"
#include "gui/widgets/containers/vertical_list.h"

ItemTree MyShelfPage;

namespace {

void BuildShellMyShelfList() {
  ItemNode* page = FindFormPageByFormId(kMyShelfFormId);
  if (!page || page->children.empty()) return;
  ItemNode& list = *page->children.front();
  DestroyItemWidgets(list);
  FreeChildItems(list);
  // The live readings beside a question are asked for on behalf of the form that shows them: this one.
  for (const ControlRecord* control : MyShelfFavouriteControls())
    BuildCompositeControlItem(list, *control, kMyShelfFormId);
  list.MarkDirty(ITEM_DIRTY_WIDGETS);
  RefreshItems(&list);
}

enum MY_SHELF_ITEM : ItemId {
  SHELF_ROOT = 1,
  SHELF_TABS,
  SHELF_TREES,
  SHELF_LIST,
  SHELF_HELP,
  SHELF_TREE_BUTTONS,
  SHELF_EXPAND
};

// Forms whose questions make no sense outside their own page: the trees do not descend into them.
constexpr uint16_t kNeverListed[] = {10025, 10022, 10023, 10024, 10039, 10082, 10262, 10028, 10029, kUnlistedFormId};

struct PageState {
  ItemNode* returnPage = nullptr;
  const ItemDescriptor* returnFocus = nullptr;
  uint16_t shownForm = 0;
  bool treesExpanded = false;
};
PageState Shown;

bool IsTab(const PageRecord& page) {
  return page.IsLive() && page.FormSetGuid() == kSetupFormSetGuid && IsTopLevelParent(page.parent) &&
         !page.Has(PAGE_FLAG_ADDED) && page.formId != 0 && page.formId != kUnlistedFormId &&
         page.formId != kMyShelfFormId && page.formId != kRootFormId;
}

void RemoveMyShelfEntryKey(ItemDescriptor& entry, uint64_t detail);

void AppendFavouriteEntry(ItemNode& list, const ControlRecord& control) {
  AppendItem(list, WIDGET_TREE_CAPTION,
             QuestionBinding{&control, GetControlPromptToken(control), RemoveMyShelfEntryKey, false},
             Sized(362, 23) + TextStyle(14) +
                 ItemStyle{{PROP_LABEL_X, 10},
                           {PROP_BADGE_ID, kPictureBadgeRemove},
                           {PROP_BADGE_HOT_ID, kPictureBadgeRemoveHot},
                           // Reached with the arrows for Delete and F4, so the focus must show.
                           {PROP_FOCUS_BACKGROUND_COLOR, theme::kFocusFill},
                           {PROP_HOVER_FOCUS_BACKGROUND_COLOR, theme::kFocusFill}});
}

void RebuildMyShelfList() {
  ItemNode& list = *MyShelfPage.Find(SHELF_LIST);
  DestroyItemWidgets(list);
  FreeChildItems(list);
  for (const ControlRecord* control : MyShelfFavouriteControls()) AppendFavouriteEntry(list, *control);
  list.MarkDirty(ITEM_DIRTY_WIDGETS);
  RefreshItems(&list);
}

void AddMyShelfEntryKey(ItemDescriptor& entry, uint64_t detail);

// A sub-form folds and unfolds its questions; a question shows "+" under the pointer, where a click adds it.
ItemStyle TreeEntryStyle(bool opensSubForm) {
  const ItemStyle common = Sized(445, 23) + TextStyle(14) + ItemStyle{{PROP_LABEL_X, 20}, {PROP_LAYOUT_SPACING_Y, 2}};
  if (!opensSubForm) {
    return common + ItemStyle{{PROP_NODE_BADGE_ID, kPictureBadgeAdd}, {PROP_NODE_BADGE_HOT_ID, kPictureBadgeAddHot}};
  }
  return common + ItemStyle{{PROP_AUTO_HEIGHT, true},
                            {PROP_EXPANDABLE, true},
                            {PROP_EXPANDED_ICON_ID, kPictureTreeExpanded},
                            {PROP_COLLAPSED_ICON_ID, kPictureTreeCollapsed}};
}

// `path` holds the pages from the tree's form down to this one, so that forms that lead to each other end.
void BuildQuestionTree(ItemNode& parent, const PageRecord& page, std::vector<const PageRecord*>& path) {
  path.push_back(&page);
  for (const ControlRecord* control : page.controls) {
    if (IsListControl(*control) || control->prompt == 0) continue;
    if (control->kind == CONTROL_KIND_PROMPT || control->kind == CONTROL_KIND_TEXT ||
        control->kind == CONTROL_KIND_SUBTITLE) {
      continue;
    }
    const PageRecord* target = nullptr;
    if (control->kind == CONTROL_KIND_SUBMENU && control->targetPage < PageList.size() &&
        &PageList[control->targetPage] != &page) {
      target = &PageList[control->targetPage];
      if (target->formId == 0 || std::ranges::find(kNeverListed, target->formId) != std::end(kNeverListed) ||
          std::ranges::find(path, target) != path.end()) {
        target = nullptr;
      }
    }
    ItemNode& entry = AppendItem(parent, WIDGET_TREE_NODE,
                                 QuestionBinding{control, control->prompt, AddMyShelfEntryKey, target != nullptr},
                                 TreeEntryStyle(target != nullptr));
    if (target) BuildQuestionTree(entry, *target, path);
  }
  path.pop_back();
}

ItemStyle ExpandButtonStyle(bool expanded) {
  const uint16_t icon = expanded ? kPictureTreeCollapseAll : kPictureTreeExpandAll;
  const uint16_t active = expanded ? kPictureTreeCollapseAllActive : kPictureTreeExpandAllActive;
  return At(90, 3, 200, 26) + ToolbarButtonStyle() + IconStyle(22, icon, active);
}

void ShowExpandButton() {
  ItemNode& button = *MyShelfPage.Find(SHELF_EXPAND);
  SetItemToken(button, Shown.treesExpanded ? STR_MY_SHELF_COLLAPSE_ALL : STR_MY_SHELF_EXPAND_ALL);
  ApplyItemProperties(button, ExpandButtonStyle(Shown.treesExpanded));
  BindItemWidget(button);
  RefreshItems(&button);
}

// "expand all" opens every node of the tree that shows, and then reads "collapse all".
void ExpandAllMyShelfTrees() {
  ItemNode& trees = *MyShelfPage.Find(SHELF_TREES);
  if (!trees.widget) return;
  Shown.treesExpanded = !Shown.treesExpanded;
  trees.Element()->NotifySubtree(Shown.treesExpanded ? NOTIFY_EXPAND : NOTIFY_COLLAPSE);
  static_cast<CVerticalListContainer&>(*trees.widget).ScrollTo({0, 0});
  ShowExpandButton();
}

void PageTrees(BROWSER_ACTION action) {
  ItemNode& trees = *MyShelfPage.Find(SHELF_TREES);
  if (trees.widget) trees.widget->HandleKey(action);
}

// The tab of the tree shown reads in the accent colour.
ItemStyle TabStyle(bool shown) {
  const ItemStyle style = Sized(123, 23) + RowButtonStyle(14);
  if (!shown) return style;
  return style + ItemStyle{{PROP_TEXT_COLOR, theme::kAccent},
                           {PROP_FOCUS_TEXT_COLOR, theme::kAccent},
                           {PROP_HOVER_TEXT_COLOR, theme::kAccent},
                           {PROP_HOVER_FOCUS_TEXT_COLOR, theme::kAccent}};
}

// The arrows enter the column at the tab whose tree is shown, also before the column has had the focus: at its far
// end, Left from the first tree would land on the last tab.
void LinkTabsToShownTab() {
  const ItemNode& tabs = *MyShelfPage.Find(SHELF_TABS);
  CElement* column = tabs.Element();
  if (!column) return;
  for (const auto& tab : tabs.children) {
    const auto* link = tab->descriptor.As<FormLink>();
    if (link && link->formId == Shown.shownForm && tab->Element()) column->SetLinkedElement(tab->Element());
  }
}

void MarkShownTab() {
  for (const auto& tab : MyShelfPage.Find(SHELF_TABS)->children) {
    const auto* link = tab->descriptor.As<FormLink>();
    ApplyItemProperties(*tab, TabStyle(link && link->formId == Shown.shownForm));
    BindItemWidget(*tab);
    RefreshItems(tab.get());
  }
  LinkTabsToShownTab();
}

void OpenMyShelfPage(uint16_t formId) {
  ItemNode& trees = *MyShelfPage.Find(SHELF_TREES);
  DestroyItemWidgets(trees);
  FreeChildItems(trees);
  Shown.shownForm = formId;
  if (const PageRecord* page = FindSetupFormPage(formId)) {
    std::vector<const PageRecord*> path;
    BuildQuestionTree(trees, *page, path);
  }
  trees.MarkDirty(ITEM_DIRTY_WIDGETS);
  RefreshItems(&trees);
  // A new tree starts folded.
  if (std::exchange(Shown.treesExpanded, false)) ShowExpandButton();
  MarkShownTab();
}

// The tree takes the focus from the tab that showed it, so that its questions can be added by keys as well.
void OpenMyShelfQuestion(ItemDescriptor& tab) {
  const auto* link = tab.As<FormLink>();
  if (!link) return;
  OpenMyShelfPage(link->formId);
  const ItemNode& trees = *MyShelfPage.Find(SHELF_TREES);
  GetListenerQueue().RunScheduled();
  if (!trees.children.empty()) FocusItem(*trees.children.front());
}

void CloseMyShelfPage() { ReturnToFormPage(Shown.returnPage, Shown.returnFocus); }

void ShowHelp(const ControlRecord& control) {
  ItemNode& help = *MyShelfPage.Find(SHELF_HELP);
  SetItemText(help, LoadHiiString(control.handle, control.help));
  RefreshItems(&help);
}

void AddMyShelfEntryKey(ItemDescriptor& entry, uint64_t detail) {
  const auto* question = entry.As<QuestionBinding>();
  if (!question || !question->control) return;
  if (detail == kTreeItemAction) return ShowHelp(*question->control);
  if (question->opensSubForm) return;
  if (!AddMyShelfEntry(*question->control)) return;
  RebuildMyShelfList();
  // The new favourite is the last one, perhaps below the rows in sight.
  ItemNode& list = *MyShelfPage.Find(SHELF_LIST);
  if (!list.widget) return;
  GetListenerQueue().RunScheduled();
  static_cast<CVerticalListContainer&>(*list.widget).ShowLastRow();
}

void RemoveMyShelfEntryKey(ItemDescriptor& entry, uint64_t detail) {
  const auto* question = entry.As<QuestionBinding>();
  if (!question || !question->control) return;
  const ControlRecord& control = *question->control;
  if (detail == kTreeBadgeAction) {
    if (!RemoveMyShelfRecord(control)) return;
    ItemNode& list = *MyShelfPage.Find(SHELF_LIST);
    const auto removed =
        std::ranges::find_if(list.children, [&](const auto& child) { return child.get() == &entry.node; });
    const size_t position = static_cast<size_t>(removed - list.children.begin());
    RebuildMyShelfList();
    // The focus goes to the nearest entry that can take it, before the removed one or else after it; a greyed one
    // would leave it to the first tab.
    const auto takesFocus = [](const auto& child) { return child->descriptor.state == WidgetState::kNormal; };
    const auto before = list.children | std::views::take(position) | std::views::reverse;
    const auto after = list.children | std::views::drop(position);
    if (const auto found = std::ranges::find_if(before, takesFocus); found != before.end()) {
      ShowPage(MyShelfPage, &(*found)->descriptor);
    } else if (const auto next = std::ranges::find_if(after, takesFocus); next != after.end()) {
      ShowPage(MyShelfPage, &(*next)->descriptor);
    }
    return;
  }
  // F4: to the question's own form, through the tab that holds it.
  CloseMyShelfPage();
  if (const PageRecord* tab = TabPageOf(GetPageInfo(control.page))) FocusShellTab(tab->formId);
  GoToFormPage(control.page);
  FocusControlItem(GetFavouriteKeys(control));
}

void RemoveAllMyShelfEntries() {
  DeleteAllMyShelfFavourites();
  RebuildMyShelfList();
}

void RecoverDefaultButton() {
  RecoverDefaultMyShelf();
  RebuildMyShelfList();
}

void BuildMyShelfPage() {
  MyShelfPage = BuildItemTree({
      {SHELF_ROOT, kNoParent, WIDGET_PAGE, PageBinding{.cancel = CloseMyShelfPage}, FullScreen() + Fill(0xFF000000)},
      {kUnnamed, SHELF_ROOT, WIDGET_TEXT, ItemBinding{STR_MY_SHELF_TREE_MAP}, At(14, 82, 400, 24) + TextStyle(18)},
      {kUnnamed, SHELF_ROOT, WIDGET_TEXT, ItemBinding{STR_MY_SHELF_LIST}, At(624, 82, 380, 24) + TextStyle(18)},
      {SHELF_TABS, SHELF_ROOT, WIDGET_VERTICAL_LIST, {}, At(15, 108, 127, 550) + Fill(theme::kPanel)},
      {SHELF_TREES,
       SHELF_ROOT,
       WIDGET_VERTICAL_LIST,
       {},
       At(143, 108, 469, 516) + Fill(theme::kPanel) + ItemStyle{{PROP_CLIP_CHILDREN, true}}},
      {SHELF_LIST,
       SHELF_ROOT,
       WIDGET_VERTICAL_LIST,
       {},
       At(624, 108, 382, 357) + Fill(theme::kPanel) + ItemStyle{{PROP_CLIP_CHILDREN, true}}},
      {SHELF_TREE_BUTTONS, SHELF_ROOT, WIDGET_PAGE, {}, At(143, 626, 469, 31) + Fill(theme::kPanel)},
      {kUnnamed, SHELF_TREE_BUTTONS, WIDGET_BUTTON, ItemBinding{.handler = [] { PageTrees(BROWSER_ACTION_PAGE_UP); }},
       ToolbarButtonStyle() + IconStyle(22, kPictureTreePageUp, kPictureTreePageUpActive) + At(9, 3, 26, 26)},
      {kUnnamed, SHELF_TREE_BUTTONS, WIDGET_BUTTON, ItemBinding{.handler = [] { PageTrees(BROWSER_ACTION_PAGE_DOWN); }},
       ToolbarButtonStyle() + IconStyle(22, kPictureTreePageDown, kPictureTreePageDownActive) + At(48, 3, 26, 26)},
      {SHELF_EXPAND, SHELF_TREE_BUTTONS, WIDGET_BUTTON, ItemBinding{STR_MY_SHELF_EXPAND_ALL, ExpandAllMyShelfTrees},
       ExpandButtonStyle(false)},
      {SHELF_HELP, SHELF_ROOT, WIDGET_TEXT, ItemBinding{STR_MY_SHELF_HELP},
       TextStyle(13, theme::kTextMuted) + Wrapped(657, 476, 349)},
      {kUnnamed, SHELF_ROOT, WIDGET_BUTTON, ItemBinding{STR_MY_SHELF_RECOVER, RecoverDefaultButton},
       At(623, 624, 126, 35) + DialogButtonStyle()},
      {kUnnamed, SHELF_ROOT, WIDGET_BUTTON, ItemBinding{STR_MY_SHELF_DELETE_ALL, RemoveAllMyShelfEntries},
       At(752, 624, 126, 35) + DialogButtonStyle()},
      {kUnnamed, SHELF_ROOT, WIDGET_BUTTON, ItemBinding{STR_MY_SHELF_EXIT, CloseMyShelfPage},
       At(881, 624, 126, 35) + DialogButtonStyle()},
  });
  ItemNode& tabs = *MyShelfPage.Find(SHELF_TABS);
  for (uint16_t number = 0; number < PageList.size(); ++number) {
    const PageRecord& page = PageList[number];
    if (!IsTab(page)) continue;
    AppendItem(tabs, WIDGET_BUTTON,
               FormLink{.formId = page.formId,
                        .formSet = kSetupFormSetGuid,
                        .pageNumber = number,
                        .parentPageNumber = page.parent,
                        .handler = OpenMyShelfQuestion},
               TabStyle(false));
  }
}

}  // namespace

void OpenMyShelfKey() {
  if (!ShellRoot.IsDisplayed()) return;
  Shown = {DisplayedPage, CurrentPageFocus};
  BuildMyShelfPage();
  RebuildMyShelfList();
  OpenMyShelfPage(kStartFormId);
  CurrentPageRoot = MyShelfPage;
  // Enter adds the question that has the focus: the tree's first one to begin with.
  const ItemNode& trees = *MyShelfPage.Find(SHELF_TREES);
  ShowPage(MyShelfPage, trees.children.empty() ? nullptr : &trees.children.front()->descriptor);
  LinkTabsToShownTab();
}

// The tab goes back to the form that was left under it, as many forms deep as it was, so that Back still leads to the
// list. A list that changed meanwhile is built anew and shown from its top. It is filled before its page is opened:
// opening focuses the row that was focused there before, and a row made afterwards would take the place of the
// focused one, leaving nothing with the focus and the tabs deaf to clicks and arrows.
void OpenShellMyShelfTab(ItemDescriptor& tab) {
  FormLink& link = *tab.As<FormLink>();
  LastShellTab = &tab;
  MyShelfMode = true;
  if (std::exchange(MyShelfChanged, false)) {
    MyShelfDepth = 0;
    link.rememberedPageNumber = link.pageNumber;
    BuildShellMyShelfList();
  }
  NavigationDirection = NAVIGATION_MY_SHELF_TAB;
  GoToFormPage(link.rememberedPageNumber);
  if (CurrentFormPageNumber != link.rememberedPageNumber) {
    // The form that was left there is gone.
    MyShelfDepth = 0;
    NavigationDirection = NAVIGATION_MY_SHELF_TAB;
    GoToFormPage(link.pageNumber);
  }
  AnimatePageChange();
}

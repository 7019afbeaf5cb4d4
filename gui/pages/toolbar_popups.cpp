#include "gui/pages/toolbar_popups.h"

#include <algorithm>
#include <utility>

#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "engine/vars/cache.h"
#include "generated/strings.h"
#include "gui/binding/item_template.h"
#include "gui/binding/page_display.h"
#include "gui/binding/page_refresh.h"
#include "gui/binding/upcalls.h"
#include "gui/pages/board/board_settings.h"
#include "gui/pages/dashboard.h"
#include "gui/pages/shell.h"
#include "gui/pages/styles.h"
#include "gui/pages/top_bar.h"
#include "gui/runtime/screen_output.h"
#include "platform/base/bytes.h"
#include "platform/base/text.h"

namespace {

constexpr int32_t kPopupWidth = 180;
constexpr int32_t kRowHeight = 22;
constexpr int32_t kGap = 3;

ItemTree PopupRoot;
// The button that opened the popup, which gets the focus back.
ItemDescriptor* PopupOwner = nullptr;

void ClosePopup() {
  PopupRoot = nullptr;
  if (CurrentPageRoot == DashboardRoot || CurrentPageRoot == ShellRoot) {
    ShowPage(CurrentPageRoot, PopupOwner);
    return;
  }
  GoToPreviousPage();
}

// The whole screen takes the clicks beside the list, so that one of them closes it. A list of nothing is not opened:
// it could take no focus, so no key would close it.
void ShowPopupList(ItemDescriptor& button, ListBinding list) {
  if (list.options.empty()) return;
  PopupOwner = &button;
  const CElement* element = button.node.Element();
  int32_t x = element ? static_cast<int32_t>(static_cast<float>(element->GetScreenX()) / ScreenScaleX) : 0;
  int32_t y =
      element
          ? static_cast<int32_t>(static_cast<float>(element->GetScreenY() + element->GetHeight()) / ScreenScaleY) + kGap
          : 0;
  const auto height = static_cast<int32_t>(list.options.size()) * kRowHeight + 8;
  x = std::min(x, kDesignWidth - kPopupWidth);
  y = std::min(y, kDesignHeight - height);
  list.cancel = ClosePopup;
  PopupRoot = BuildItemTree({
      {1, kNoParent, WIDGET_POPUP_PAGE, PageBinding{.cancel = ClosePopup}, FullScreen()},
      {kUnnamed, 1, WIDGET_BUTTON, ItemBinding{.handler = ClosePopup},
       FullScreen() + ItemStyle{{PROP_FOCUSABLE, false}}},
      {kUnnamed, 1, WIDGET_IMAGE, {}, At(x, y, kPopupWidth, height) + Fill(theme::kRaised)},
      {kUnnamed, 1, WIDGET_OPTION_LIST, std::move(list),
       At(x + 4, y + 4, kPopupWidth - 8, height - 8) + OptionListStyle()},
  });
  ShowPage(PopupRoot);
}

void ShowPageAgain() {
  if (DashboardRoot.IsDisplayed() || CurrentPageRoot == DashboardRoot) {
    PopupRoot = nullptr;
    return ShowDashboardAgain(PopupOwner);
  }
  ClosePopup();
}

void LanguageSelected(size_t row) {
  if (row >= LanguageList.size()) return ClosePopup();
  const auto index = static_cast<uint16_t>(row);
  // The language is stored at once, not with the other settings.
  SetupVarCacheWrite(SETUP_VAR_LANGUAGE, 0, BytesOf(index));
  SetupVarCacheWriteQuiet(SETUP_VAR_LANGUAGE, 0, BytesOf(index));
  AdoptCachedLanguage();
  ReloadFrontAndBootPages();
  ShowPageAgain();
}

ListBinding LanguageRows() {
  ListBinding list;
  const std::string current = AsciiFromBytes(SetupVarCacheCopy(SETUP_VAR_LANGUAGE));
  for (size_t row = 0; row < LanguageList.size(); ++row) {
    list.options.push_back(LanguageList[row].name);
    if (LanguageList[row].code == current && list.selected == 0) list.selected = row;
  }
  list.choose = [](ItemDescriptor&, size_t row) { LanguageSelected(row); };
  return list;
}

void LedSwitchSelected(size_t row) {
  if (auto* led = FindCached<LedVariable>()) {
    led->on = row == 1;
    led->onCopy = led->on;
    ValuesChanged = true;
  }
  ShowPageAgain();
}

ListBinding LedList() {
  ListBinding list;
  const auto* led = FindCached<LedVariable>();
  if (!FindCached<SetupVariable>() || !led) return list;
  list.options = {LoadDriverString(STR_LED_OFF), LoadDriverString(STR_LED_ON)};
  list.selected = led->on == 1 ? 1 : 0;
  list.choose = [](ItemDescriptor&, size_t row) { LedSwitchSelected(row); };
  return list;
}

}  // namespace

void OpenLanguagePopup(ItemDescriptor& button) { ShowPopupList(button, LanguageRows()); }

void OpenLedSwitchPopup(ItemDescriptor& button) { ShowPopupList(button, LedList()); }

void LedSwitchKey() {
  // The key was pressed wherever the focus was, and the focus goes back there, not to the button that a click opens
  // the list from: a focus left on the button would show no row and no help. Tab moves the focus without telling the
  // page, which would still hold the opener of the popup before.
  RememberCurrentPageFocus();
  ItemDescriptor* focus = CurrentPageFocus;
  for (const ItemTree* page : {&ShellRoot, &DashboardRoot}) {
    if (!page->IsDisplayed()) continue;
    ItemNode* button = page->Find(TOP_BAR_LED_BUTTON);
    if (!button) continue;
    OpenLedSwitchPopup(button->descriptor);
    if (PopupRoot && focus && focus->node.IsInside(CurrentPageRoot)) PopupOwner = focus;
  }
}

/*
 * Builds template rows for the bars that pages share. AppendTopBarRows adds the bar itself and
 * then the toolbar's buttons, each of which names its parent by id, so a page's own buttons can be
 * slotted in between the shared ones. The other functions return single rows for the caller to
 * place.
 */
#include "gui/pages/top_bar.h"

#include <iterator>
#include <utility>

#include "generated/pictures.h"
#include "generated/strings.h"
#include "gui/pages/dialogs/date_time_dialog.h"
#include "gui/pages/faq_panel.h"
#include "gui/pages/search_page.h"
#include "gui/pages/setup_start.h"
#include "gui/pages/styles.h"
#include "gui/pages/toolbar_popups.h"
#include "gui/pages/tooltips.h"

namespace {

// Tall enough for the lowest children: the clock ends at 38 + 36 = 74 and the toolbar at 44 + 26 =
// 70.
constexpr int32_t kTopBarHeight = 76;
constexpr int32_t kVersionLineY = 740;

}  // namespace

// Rows go behind those already in the vector, which stay as they are. The fixed ids mean that a
// page can hold this bar only once.
void AppendTopBarRows(std::vector<ItemTemplateRow>& rows, ItemId page, ItemBinding title,
                      std::initializer_list<ItemTemplateRow> pageButtons) {
  const ItemTemplateRow bar[] = {
      {TOP_BAR, page, WIDGET_PAGE, {}, At(0, 0, kDesignWidth, kTopBarHeight) + Fill(theme::kBackdrop)},
      {TOP_BAR_LOGO, TOP_BAR, WIDGET_IMAGE, {}, At(18, 6, 104, 28) + Picture(kPictureShellLogo)},
      {TOP_BAR_TITLE, TOP_BAR, WIDGET_TEXT, std::move(title),
       At(210, 7, 600, 26) + TextStyle(18) + ItemStyle{{PROP_TEXT_ALIGN, TEXT_ALIGN_LEFT}}},
      {kUnnamed, TOP_BAR, WIDGET_CLOCK, ItemBinding{.handler = OpenDateTimeDialog}, At(18, 38, 170, 36) + ClockStyle()},
      {TOP_BAR_TOOLBAR, TOP_BAR, WIDGET_HORIZONTAL_LIST, {}, At(208, 44, 808, 26) + ItemStyle{{PROP_LIST_SPACING, 18}}},
      ToolbarButtonRow({STR_LANGUAGE_BUTTON, OpenLanguagePopup, PointerTooltip(STR_LANGUAGE_TOOLTIP)},
                       kPictureToolbarLanguage, kPictureToolbarLanguageActive),
  };
  rows.insert(rows.end(), std::begin(bar), std::end(bar));
  rows.insert(rows.end(), pageButtons);
  rows.push_back(ToolbarButtonRow({STR_SEARCH_BUTTON, SearchKey, PointerTooltip(STR_SEARCH_TOOLTIP)},
                                  kPictureToolbarSearch, kPictureToolbarSearchActive));
  // The only toolbar button here with an id of its own, so that other code can find it. Its
  // tooltip is the wide kind, placed by the button and not by the pointer.
  rows.push_back(ToolbarButtonRow({STR_LED_BUTTON, OpenLedSwitchPopup, ButtonTooltip(STR_LED_TOOLTIP)},
                                  kPictureToolbarBulb, kPictureToolbarBulbActive, TOP_BAR_LED_BUTTON));
  // The board may ask for a plain top bar.
  if (ShellLayoutSwitch) RemoveTemplateRows(rows, {TOP_BAR_LOGO});
}

// The parent is fixed to TOP_BAR_TOOLBAR, so the row only makes sense in a page that also has the
// top bar.
ItemTemplateRow ToolbarButtonRow(ItemBinding binding, uint16_t icon, uint16_t activeIcon, ItemId id) {
  return {id, TOP_BAR_TOOLBAR, WIDGET_BUTTON, std::move(binding), ToolbarButtonStyle(icon, activeIcon)};
}

ItemTemplateRow VersionLineRow(ItemId page) {
  return {kUnnamed, page, WIDGET_TEXT, ItemBinding{STR_VERSION_LINE},
          At(0, kVersionLineY, kDesignWidth, 22) + TextStyle(12, theme::kTextDisabled) +
              ItemStyle{{PROP_TEXT_ALIGN, TEXT_ALIGN_CENTER}}};
}

// Looks like a toolbar button but hangs under the caller's bar, which ToolbarButtonRow cannot do.
ItemTemplateRow FaqButtonRow(ItemId bar) {
  return {kUnnamed, bar, WIDGET_BUTTON, FaqToolbarButton(),
          ToolbarButtonStyle(kPictureToolbarQuestion, kPictureToolbarQuestionActive)};
}

/*
 * Shows rows as a modal list and reports which one the user activated. GuiDisplayPostMenu turns
 * the caller's menu items into rows, runs RunPopupList over them and turns the chosen row back
 * into an item index. A dismissal comes back as an empty optional and becomes EFI_UNSUPPORTED,
 * with `*selection` untouched.
 */
#include "gui/pages/dialogs/popup_list.h"

#include <span>
#include <utility>

#include "engine/strings/hii_strings.h"
#include "generated/strings.h"
#include "gui/binding/page_display.h"
#include "gui/pages/dialogs/confirm_dialog.h"

std::optional<size_t> RunPopupList(std::u16string title, std::u16string legend, std::vector<std::u16string> rows) {
  if (rows.empty()) {
    ShowConfirmDialog(STR_ERROR, STR_NO_VALID_FILE, CONFIRM_NOTICE);
    return std::nullopt;
  }
  std::optional<size_t> choice;
  const auto choose = [&choice](ItemDescriptor&, size_t row) {
    choice = row;
    ClosePopupPage();
  };
  RunModalDialog(BuildPopupListDialog({
      .title = std::move(title),
      .legend = std::move(legend),
      .list = {.choose = choose, .options = std::move(rows)},
      // Only activating a row chooses it.
      .accept = ClosePopupPage,
  }));
  return choice;
}

EFI_STATUS GuiDisplayPostMenu(EFI_HII_HANDLE handle, EFI_STRING_ID title, EFI_STRING_ID legend, PostMenuItem* items,
                              uint16_t count, uint16_t* selection) {
  if (!items || !selection) return EFI_INVALID_PARAMETER;
  if (!handle) handle = DriverHiiHandle;

  std::vector<std::u16string> rows;
  // Rows skip hidden items, so the two numberings drift apart: with item 1 of three hidden, row 1
  // stands for item 2.
  std::vector<uint16_t> itemOfRow;
  for (uint16_t index = 0; index < count; ++index) {
    PostMenuItem& item = items[index];
    // The mark is written into the caller's own array and stays there after the call.
    if (!item.IsHidden() && item.token == PostMenuItem::kHiddenToken) item.kind = POST_MENU_ITEM_HIDDEN;
    if (item.IsHidden()) continue;
    rows.push_back(LoadHiiString(handle, item.token));
    itemOfRow.push_back(index);
  }

  const auto row = RunPopupList(LoadHiiString(handle, title), LoadHiiString(handle, legend), std::move(rows));
  if (!row) return EFI_UNSUPPORTED;
  *selection = itemOfRow[*row];
  return EFI_SUCCESS;
}

#include "gui/pages/boot_pages.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/strings/hii_strings.h"
#include "engine/vars/cache.h"
#include "generated/pictures.h"
#include "generated/strings.h"
#include "gui/binding/page_display.h"
#include "gui/binding/special_actions.h"
#include "gui/pages/dashboard.h"
#include "gui/pages/dialogs/confirm_dialog.h"
#include "gui/pages/dialogs/message_box.h"
#include "gui/pages/styles.h"
#include "platform/base/variable.h"
#include "platform/protocols/board_item_control.h"
#include "platform/uefi/legacy_bios.h"
#include "post/boot/boot_menu.h"
#include "post/boot/boot_options.h"
#include "post/boot/boot_order.h"
#include "post/boot/boot_popup.h"
#include "post/boot/launch.h"

ItemTree BootPriorityPageRoot;
ItemTree BootMenuPageRoot;

namespace {

constexpr EFI_GUID kBackgroundFile = "E3BA1793-5D2D-4A08-9DE4-D86035DEE96B"_guid;
constexpr ButtonPictures kBackPictures = {"04D2CD69-FAF5-4052-B7D6-E6274344E5DF"_guid,
                                          "CA5D72DD-C97C-4EB1-945A-BFE2F64849BB"_guid,
                                          "8A081F95-5CD2-4E2B-BE09-C6C57EE095CF"_guid};
constexpr uint32_t kTitleColor = 0xFFF08040;

ItemTree BootMenuPopupRoot;
// The options of the boot-priority page, once the user has dragged one.
std::optional<OptionOrder> DraggedBootOrder;

// Leaving asks first, by the back button and by Esc alike.
std::unique_ptr<ItemNode> BuildBootPageFrame(EFI_STRING_ID title, CONFIRM_ACTION leaving) {
  const auto leave = [leaving] { ShowConfirmDialog(MSGBOX_SAVE_AND_EXIT, leaving); };
  return BuildItemTree({
      // Its own colour under the picture, so that no picture leaves the page before showing through.
      {kUnnamed, kNoParent, WIDGET_PAGE, PageBinding{.cancel = leave, .key = [] {}},
       FullScreen() + Fill(theme::kBackground)},
      {kUnnamed, kNoParent, WIDGET_IMAGE, {}, FullScreen() + ItemStyle{{PROP_IMAGE_FILE, kBackgroundFile}}},
      {kUnnamed, kNoParent, WIDGET_BUTTON, ItemBinding{.handler = leave},
       At(40, 80, 48, 48) + PictureButtonStyle(kBackPictures)},
      {kUnnamed, kNoParent, WIDGET_TEXT, ItemBinding{title}, At(100, 76, 216, 56) + TextStyle(36, kTitleColor)},
  });
}

ItemStyle EntryStyle(uint16_t optionNumber) {
  const uint16_t icon = GetBootDevicePicture(GetBootOptionDeviceKind(optionNumber));
  return Sized(530, 50) + RowButtonStyle(20) + IconStyle(24, icon, icon) + ItemStyle{{PROP_PADDING_X, 12}};
}

void LoadBootPriorityItems(ItemNode& box) {
  for (const uint16_t number : ReadBootOrder()) {
    const BootOptionRecord* option = FindBootOption(number);
    if (!option || option->IsHidden()) continue;
    AppendItem(box, WIDGET_BUTTON, ItemBinding{.text = GetBootOptionDisplayName(*option)}, EntryStyle(number))
        .descriptor.tag = number;
  }
}

void LaunchEntry(size_t entry) {
  BootPopupSelectionIndex = static_cast<uint16_t>(entry);
  RunOutsideGui([entry] { BootMenuEntryLaunch(entry); });
}

}  // namespace

BootDeviceKind GetBootOptionDeviceKind(uint16_t optionNumber) {
  const BootOptionRecord* option = FindBootOption(optionNumber);
  if (!option) return BootDeviceKind::kHardDisk;
  if (!option->IsLegacyGroup()) {
    const bool isDisc = option->Path()->Type == MEDIA_DEVICE_PATH && option->Path()->SubType == MEDIA_CDROM_DP;
    return isDisc ? BootDeviceKind::kOptical : BootDeviceKind::kHardDisk;
  }
  switch (option->BbsDeviceType()) {
    case BBS_FLOPPY: return BootDeviceKind::kFloppy;
    case BBS_CDROM: return BootDeviceKind::kOptical;
    case BBS_USB: return BootDeviceKind::kUsb;
    default: return BootDeviceKind::kHardDisk;
  }
}

uint16_t GetBootDevicePicture(BootDeviceKind kind) {
  switch (kind) {
    case BootDeviceKind::kFloppy: return kPictureBootDeviceFloppy;
    case BootDeviceKind::kOptical: return kPictureBootDeviceOptical;
    case BootDeviceKind::kUsb: return kPictureBootDeviceUsb;
    default: return kPictureBootDeviceDisk;
  }
}

std::vector<uint16_t> MergeBootOrder(std::span<const uint16_t> order, std::span<const uint16_t> dragged) {
  std::vector<uint16_t> merged(order.begin(), order.end());
  std::vector<uint16_t> moved;
  std::vector<size_t> places;
  for (const uint16_t number : dragged) {
    const size_t place = std::ranges::find(order, number) - order.begin();
    if (place == order.size() || std::ranges::find(places, place) != places.end()) continue;
    moved.push_back(number);
    places.push_back(place);
  }
  std::ranges::sort(places);
  for (size_t i = 0; i < places.size(); ++i) merged[places[i]] = moved[i];
  return merged;
}

void BuildBootPriorityPage() {
  DraggedBootOrder.reset();
  BootPriorityPageRoot = BuildBootPageFrame(STR_BOOT_PAGE_TITLE, CONFIRM_SAVE_BOOT_ORDER);
  ItemNode& page = *BootPriorityPageRoot;
  AppendItem(page, WIDGET_TEXT, ItemBinding{STR_BOOT_ORDER_TITLE}, At(40, 150, 270, 40) + TextStyle(20));
  AppendItem(page, WIDGET_TEXT, ItemBinding{STR_BOOT_ORDER_HINT},
             TextStyle(14, theme::kTextMuted) + Wrapped(40, 192, 260));

  const OrderBinding order{
      [](ItemDescriptor&, std::span<const uint16_t> ids) { DraggedBootOrder.emplace(ids.begin(), ids.end()); }};
  LoadBootPriorityItems(AppendItem(
      page, WIDGET_BOX, order,
      At(340, 130, 580, 568) +
          ItemStyle{{PROP_ORIENTATION, ORIENTATION_VERTICAL}, {PROP_LIST_MARGIN, 10}, {PROP_LIST_SPACING, 10}}));
}

void SaveBootPriorityOrder() {
  if (!DraggedBootOrder) return;
  WriteBootOrder(MergeBootOrder(ReadBootOrder(), *std::exchange(DraggedBootOrder, std::nullopt)));
  // Otherwise the next save would bring the old order back.
  SetupVarCacheReload(SETUP_VAR_BOOT_ORDER);
}

void BuildBootMenuPage() {
  PrepareBootPopup();
  BootMenuPageRoot = BuildBootPageFrame(STR_BBS_MENU_TITLE, CONFIRM_LEAVE_BOOT_MENU);
  ItemNode& list = AppendItem(*BootMenuPageRoot, WIDGET_VERTICAL_LIST, {},
                              At(340, 130, 580, 568) + ItemStyle{{PROP_LIST_MARGIN, 10}, {PROP_LIST_SPACING, 10}});
  for (size_t entry = 0; entry < BootMenuEntries.size(); ++entry) {
    const std::optional<BootMenuTarget> target = FindBootMenuEntry(entry);
    if (!target || target->option->IsHidden()) continue;
    const ItemBinding button{.handler = [entry] { LaunchEntry(entry); }, .text = BootMenuEntries[entry]};
    AppendItem(list, WIDGET_BUTTON, button, EntryStyle(target->option->number));
  }
}

void OpenBootMenuPopup() {
  RememberCurrentPageFocus();
  std::vector<size_t> entries;
  ListBinding list;
  for (size_t entry = 0; entry < CountBootMenuEntries(); ++entry) {
    if (IsBootMenuEntryDisabled(entry, /*checkOrder=*/true)) continue;
    entries.push_back(entry);
    list.options.push_back(GetBootMenuEntryName(entry).value_or(u""));
  }
  if (entries.empty()) {
    ShowMessageBoxTokens(STR_BOOT_MENU_TITLE, STR_NO_BOOTABLE_DEVICES, MESSAGE_BOX_OK);
    return;
  }
  list.choose = [entries](ItemDescriptor&, size_t row) { LaunchEntry(entries[row]); };
  BootMenuPopupRoot = BuildPopupListDialog({.title = LoadDriverString(STR_BOOT_MENU_TITLE), .list = std::move(list)});
  ShowPage(BootMenuPopupRoot);
}

void BootMenuKey() {
  const auto board = ReadVariableAs<BoardItemControl>({BoardItemControl::kName, BoardItemControl::kGuid});
  if (board && board->bootMenuKey && DashboardRoot.IsDisplayed()) OpenBootMenuPopup();
}

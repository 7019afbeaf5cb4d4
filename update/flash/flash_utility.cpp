#include "update/flash/flash_utility.h"

#include <utility>

#include "engine/strings/hii_strings.h"
#include "generated/pictures.h"
#include "generated/strings.h"
#include "gui/binding/item_template.h"
#include "gui/binding/item_widgets.h"
#include "gui/binding/page_display.h"
#include "gui/pages/board/board_settings.h"
#include "gui/pages/dialogs/dialog_frame.h"
#include "gui/pages/dialogs/message_box.h"
#include "gui/pages/styles.h"
#include "gui/pages/upcalls.h"
#include "gui/runtime/application.h"
#include "gui/runtime/fonts.h"
#include "platform/base/allocation.h"
#include "platform/base/event.h"
#include "platform/base/format.h"
#include "platform/base/hob.h"
#include "platform/base/protocol.h"
#include "platform/base/text.h"
#include "platform/base/variable.h"
#include "platform/hardware/hardware.h"
#include "platform/protocols/board_item_control.h"
#include "platform/protocols/boot_flow.h"
#include "platform/protocols/console_control.h"
#include "platform/protocols/flash_driver.h"
#include "platform/settings.h"
#include "update/files/usb_volumes.h"
#include "update/flash/online_entry.h"
#include "update/image/flash_capsule.h"
#include "update/image/flash_driver_launch.h"

namespace {

// How much of the image's description the confirmation shows.
constexpr size_t kMostConfirmationCharacters = 100;

enum : ItemId {
  kPage = 1,
  kBackground,
  kTitleBar,
  kLogo,
  kTitle,
  kRunningBox,
  kRunningHeading,
  kRunningModel,
  kRunningVersion,
  kRunningDate,
  kPathLine,
  kDriveHeading,
  kFolderHeading,
  kOnlineBox,
  kOnlineButton,
  kOnlineSeparator,
  kStorageBox,
  kStorageIcon,
  kStorageHeading,
  kDriveList,
  kFileList,
  kImageBox,
  kImageHeading,
  kImageName,
  kImageModel,
  kImageVersion,
  kImageDate,
  kHelpBox,
  kHelpHeading,
  kHelpKeys,
  kStatusLine,
  kProgressBar,
  kExitButton,
};

enum : ItemId {
  kPopupTitle = DIALOG_FIRST_OWN_ITEM,
  kPopupMessage,
  kPopupSeparator,
  kStorageChoice,
  kInternetIcon,
  kInternetChoice,
  kNextButton,
};

enum class UpdateMethod { kNone, kStorageDevices, kInternet };

// The lines of the file list are columns of fixed width.
constexpr EFI_GUID kMonoFontFile = GuiFontFileGuids[2];
constexpr std::u16string_view kImageExtensions[2] = {u".cap", u".CAP"};
// The longest directory path that the utility keeps, terminator aside.
constexpr size_t kMostPathCharacters = 349;
// Images larger than the flash chip of any board of ours are no images.
constexpr uint64_t kMostImageBytes = uint64_t{64} << 20;
constexpr uint64_t kResetDelay = Seconds(5);
constexpr uint64_t kSettleMicroseconds = 500'000;
constexpr uint16_t kPostCodePort = 0x80;
constexpr uint8_t kResetFailedCode = 0x55;

struct LumoFlashState {
  bool hasVolumes = true;
  std::u16string LumoFlashPath = u"fs0:\\";
  std::vector<std::u16string> fileLines;  // of the folder at `LumoFlashPath`
  std::vector<std::u16string> fileNames;  // by row of `fileLines`; empty for a folder
  UpdateMethod method = UpdateMethod::kNone;
  bool onlineOffered = false;
  bool logoHidden = false;
  ItemNode* savedPage = nullptr;
  ItemDescriptor* savedFocus = nullptr;
  uint32_t* counter = nullptr;
  uint32_t counterStart = 0;
  Bytes image;  // the chosen file, while its driver is the one installed
  Event resetTimer;
};
LumoFlashState Flash;

ItemTree LumoFlashPage;
ItemTree UpdateMethodPopup;

bool IsFlashUpdateBoot() { return GetBootMode() == BOOT_ON_FLASH_UPDATE; }
bool IsRecoveryBoot() { return GetBootMode() == BOOT_IN_RECOVERY_MODE; }

bool Ask(std::u16string_view title, std::u16string_view message) { return GetLumoFlashPrompts().ask(title, message); }
std::u16string Text(EFI_STRING_ID token) { return LoadDriverString(token); }

void SetLine(ItemId id, std::u16string text) {
  if (ItemNode* item = LumoFlashPage.Find(id)) SetItemText(*item, std::move(text));
}
void RefreshPage() { RefreshItems(LumoFlashPage); }

void ShowMainPage(ItemId focus = 0) {
  ItemNode* item = focus ? LumoFlashPage.Find(focus) : nullptr;
  ShowPage(LumoFlashPage, item && item->widget ? &item->descriptor : nullptr);
}

void ShowFlashProgressBar(bool shown) {
  ItemNode* bar = LumoFlashPage.Find(kProgressBar);
  CElement* element = bar ? bar->Element() : nullptr;
  if (!element) return;
  element->SetVisible(shown);
  shown ? element->BringToFront() : element->SendToBack();
}

void ShowPathLine(std::u16string_view path) { SetLine(kPathLine, Text(STR_FLASH_FILE_PATH) + std::u16string(path)); }

// ---- What the firmware and the chosen image are

void ShowRunningFirmwareInfo() {
  const auto* driver = LocateProtocol<FlashDriverProtocol>();
  if (!driver || !driver->data) return;
  SetLine(kRunningModel, Format(u"%s %a", Text(STR_FLASH_MODEL), driver->data->model));
  const std::string_view version = settings::kFirmwareVersion;
  SetLine(kRunningVersion, Format(u"%s %a%a", Text(STR_FLASH_VERSION), version.substr(0, 2), version.substr(2)));
  SetLine(kRunningDate, Format(u"%s%a", Text(STR_FLASH_DATE), settings::kFirmwareDate));
}

void ClearImageInfo() {
  for (ItemId line : {kImageName, kImageModel, kImageVersion, kImageDate}) SetLine(line, u"");
}

// ---- Volumes

size_t CurrentVolume() {
  const uint64_t volume = SplitVolumePath(Flash.LumoFlashPath);
  return volume < UsbVolumes.VolumeCount() ? volume : 0;
}

bool HasListableEntries(size_t volume) {
  const auto entries = ListDirectory(UsbVolumes, UsbVolumes.volumeNames[volume], kImageExtensions);
  return entries && !entries->empty();
}

// The volume that the utility opens on. An empty volume listed first, such as the one a kernel loader makes, would
// greet the user with an empty folder: the first volume with something to show is taken, else the first USB stick.
size_t FirstUsefulVolume() {
  for (size_t volume = 0; volume < UsbVolumes.VolumeCount(); ++volume) {
    if (HasListableEntries(volume)) return volume;
  }
  return UsbVolumes.UsbCount() != 0 ? UsbVolumes.usbToVolume[0] : 0;
}

// ---- Lists

// An empty list has no row to mark, so the focus in it would be invisible: it stays on the drives instead.
ItemId FilesOrDrives() { return Flash.fileLines.empty() ? ItemId{kDriveList} : ItemId{kFileList}; }

void ListFlashFiles() {
  std::optional<std::vector<DirectoryEntry>> entries = ListDirectory(UsbVolumes, Flash.LumoFlashPath, kImageExtensions);
  if (!entries) return;
  Flash.fileLines.clear();
  Flash.fileNames.clear();
  for (const DirectoryEntry& entry : *entries) {
    Flash.fileLines.push_back(DescribeDirectoryEntry(entry));
    Flash.fileNames.push_back(entry.isDirectory ? std::u16string() : entry.name);
  }
  // A file of the folder that was left is no longer the one in view.
  if (Flash.image.empty()) SetLine(kImageName, u"");
  LumoFlashPage->MarkDirty(ITEM_DIRTY_WIDGETS);

  ItemNode* list = LumoFlashPage.Find(kFileList);
  if (!list) return;
  // Neither Tab nor a click may put the focus where no row could show it.
  list->descriptor.state = Flash.fileLines.empty() ? WidgetState::kDisabled : WidgetState::kNormal;
  list->MarkDirty(ITEM_DIRTY_STATE);
  if (!list->widget) return;
  ShowPathLine(Flash.LumoFlashPath);
  ShowMainPage(FilesOrDrives());
  ShowFlashProgressBar(false);
}

// The file panel names the file that the list marks, before Enter is pressed on it, so that what Enter would read is
// in view. While a file is being checked or written the panel stays with that file.
void ShowMarkedFile(size_t row) {
  if (!Flash.image.empty() || row >= Flash.fileNames.size()) return;
  SetLine(kImageName, Flash.fileNames[row]);
  RefreshPage();
}

void ExitLumoFlash();

void SelectFlashDrive(size_t drive) {
  if (drive >= UsbVolumes.VolumeCount()) return;
  Flash.LumoFlashPath = Format(u"fs%d:\\", drive);
  ListFlashFiles();
}

void EnterFolder(const std::u16string& name) {
  if (name == u"..") {
    // fs0:\A\B\ becomes fs0:\A\.
    const size_t last = Flash.LumoFlashPath.find_last_of(u'\\', Flash.LumoFlashPath.size() - 2);
    if (last != std::u16string::npos) Flash.LumoFlashPath.erase(last + 1);
  } else {
    if (Flash.LumoFlashPath.size() + name.size() + 1 > kMostPathCharacters) return;
    Flash.LumoFlashPath += name + u"\\";
  }
  ListFlashFiles();
}

// ---- Checking and writing an image

bool WantsEncryptionNotice() {
  const auto stored = ReadVariableAs<SetupVariable>(SetupVariable::kId);
  const SetupVariable* current = FindCached<SetupVariable>();
  return stored && current && current->tpmAbsent == 0 && stored->encryptionNoticeWanted == 1;
}

void FlashProgressCallback() {
  if (!Flash.counter || Flash.counterStart == 0) return;
  const uint32_t done = Flash.counterStart - *Flash.counter;
  // A counter above its start is the driver's business, not progress.
  if (done > Flash.counterStart) return;
  ItemNode* bar = LumoFlashPage.Find(kProgressBar);
  if (!bar) return;
  bar->descriptor.binding = PercentBinding{static_cast<uint32_t>(uint64_t{done} * 100 / Flash.counterStart)};
  bar->MarkDirty(ITEM_DIRTY_VALUE);
  RefreshItems(bar);
  // Only drawing: a key or a click handled now could start something else in the middle of the write.
  GetApplication().RunPaintPass();
}

void ShowFlashProgressPage() {
  SetLine(kStatusLine, Text(STR_FLASH_PROCESSING));
  if (ItemNode* help = LumoFlashPage.Find(kHelpBox)) DestroyItemWidgets(*help);
  if (ItemNode* bar = LumoFlashPage.Find(kProgressBar)) bar->descriptor.binding = PercentBinding{0};
  RefreshPage();
  ShowFlashProgressBar(true);
  GetApplication().RunPaintPass();
}

void RestoreHelpBox() {
  SetLine(kStatusLine, u"");
  if (ItemNode* help = LumoFlashPage.Find(kHelpBox)) help->MarkDirty(ITEM_DIRTY_WIDGETS);
  RefreshPage();
  ShowFlashProgressBar(false);
}

void LockKeyboard() {
  if (auto* console = LocateProtocol<EFI_CONSOLE_CONTROL_PROTOCOL>()) {
    console->LockStdIn(console, std::u16string(settings::kFlashLockPassword).c_str());
  }
}

void LumoFlashResetNotify(EFI_EVENT, void*) { gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr); }

// Checks the file and writes it, asking first. When it is refused or not wanted, the page is shown again.
void UpdateFromFile(const std::u16string& name) {
  const std::u16string path = Flash.LumoFlashPath + name;
  PutCandidateAway();
  // The file panel names the file from the moment it is chosen, so every question below is about a file one can see.
  SetLine(kImageName, name);
  RefreshPage();
  if (WantsEncryptionNotice() && !Ask(Text(STR_FLASH_NOTICE_TITLE), Text(STR_FLASH_NOTICE)))
    return ShowMainPage(FilesOrDrives());
  if (!Ask(Text(STR_FLASH_BOX_TITLE), Text(STR_FLASH_READ_FILE))) return ShowMainPage(FilesOrDrives());

  const File file = OpenFileByPath(UsbVolumes, path, File::kRead);
  if (!file) return;
  if (ReadWholeFile(file, Flash.image, kMostImageBytes) == 0) {
    TellAfterWork(Text(STR_FLASH_BOX_TITLE), Text(STR_FLASH_READ_FAILED));
    return ShowMainPage(FilesOrDrives());
  }

  const EFI_STATUS status = LoadFlashDriverFromImage(Flash.image);
  // A file that is not signed by the key of the build is not this board's, whatever it holds.
  if (EFI_ERROR(status) && status != EFI_SECURITY_VIOLATION) {
    PutCandidateAway();
    TellAfterWork(Text(STR_FLASH_BOX_TITLE), Text(STR_FLASH_NOT_UEFI_BIOS));
    return ShowMainPage(FilesOrDrives());
  }
  auto* driver = EFI_ERROR(status) ? nullptr : LocateProtocol<FlashDriverProtocol>();
  if (!driver || !CheckImageWithFlashDriver(Flash.image, *driver)) {
    PutCandidateAway();
    TellAfterWork(Text(STR_FLASH_BOX_TITLE), Text(STR_FLASH_NOT_PROPER_BIOS));
    return ShowMainPage(FilesOrDrives());
  }

  const FlashDriverData& data = *driver->data;
  ShowImageInfo(data);
  const std::u16string information = Format(u"%s\n  Model: %a\n  Ver. %a%a\n  Date: %a", Text(STR_FLASH_INFORMATION),
                                            data.model, data.versionMajor, data.versionMinor, data.date);
  if (!AskToFlash(Text(STR_FLASH_CONFIRM_UPDATE), information.substr(0, kMostConfirmationCharacters))) {
    PutCandidateAway();
    return ShowMainPage(FilesOrDrives());
  }

  ShowMainPage(FilesOrDrives());
  GetApplication().RunPaintPass();
  // The path line shows what is being written: the file itself, not a name made of the image's model and version.
  ShowPathLine(path);
  RefreshPage();

  std::u16string message;
  if (EFI_ERROR(FlashFirmwareImage(Flash.image, message))) {
    TellAfterWork(Text(STR_FLASH_FAILED), message);
    PutCandidateAway();
    return ShowMainPage(FilesOrDrives());
  }
  ResetAfterFlash();
}

void SelectFlashFile(size_t row) {
  if (UsbVolumes.VolumeCount() == 0) RefreshUsbVolumeList();
  // The drive may have changed since the list was shown, or gone.
  std::optional<std::vector<DirectoryEntry>> entries = ListDirectory(UsbVolumes, Flash.LumoFlashPath, kImageExtensions);
  if (!entries || row >= entries->size()) {
    ListFlashFiles();
    return ShowMainPage(FilesOrDrives());
  }
  const DirectoryEntry& entry = (*entries)[row];
  if (entry.isDirectory) return EnterFolder(entry.name);
  UpdateFromFile(entry.name);
}

// ---- Leaving

// Back to the page that started the utility.
void LeaveLumoFlash() {
  PutCandidateAway();
  // A recovery boot, and a flash-update boot, have no setup to go back to.
  if (IsRecoveryBoot() || IsFlashUpdateBoot()) {
    gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
    HaltProcessor();
  }
  CurrentPageRoot = Flash.savedPage;
  CurrentPageFocus = Flash.savedFocus;
  Flash.method = UpdateMethod::kNone;
  if (!CurrentPageRoot) return GetApplication().RequestExit();
  ShowPage(CurrentPageRoot, CurrentPageFocus);
}

void ExitLumoFlash() {
  if (!Ask(Text(STR_FLASH_BOX_TITLE), Text(STR_FLASH_LEAVE))) return ShowPage(CurrentPageRoot);
  LeaveLumoFlash();
}

void LumoFlashExitButton() {
  if (GetApplication().GetLastKey().scanCode == SCAN_ESC) ExitLumoFlash();
}

// ---- The update-method popup

// The popup's choices, one under the other.
constexpr int32_t kChoiceLeft = 262, kChoiceWidth = 500, kChoiceHeight = 40;
constexpr int32_t kStorageChoiceTop = kDialogTop + 108, kInternetChoiceTop = kDialogTop + 164;

ItemStyle MethodChoiceStyle(int32_t top, bool chosen) {
  return At(kChoiceLeft, top, kChoiceWidth, kChoiceHeight) + (chosen ? ChosenRowButtonStyle(16) : RowButtonStyle(16));
}

// A first Enter on a choice marks it and moves on to Next, so the key visibly does something and Next shows what it
// will do; a second Enter on the choice, or Enter on Next, takes it.
void SelectUpdateMethod(UpdateMethod method) {
  Flash.method = method;
  const struct {
    ItemId id;
    UpdateMethod method;
    int32_t top;
  } choices[] = {{kStorageChoice, UpdateMethod::kStorageDevices, kStorageChoiceTop},
                 {kInternetChoice, UpdateMethod::kInternet, kInternetChoiceTop}};
  for (const auto& choice : choices) {
    ItemNode* item = UpdateMethodPopup.Find(choice.id);
    if (!item) continue;
    ApplyItemProperties(*item, MethodChoiceStyle(choice.top, choice.method == method));
    BindItemWidget(*item);
  }
  RefreshItems(UpdateMethodPopup);
  if (ItemNode* next = UpdateMethodPopup.Find(kNextButton)) FocusItem(*next);
}

void StorageDevicesChoiceButton() {
  if (Flash.method != UpdateMethod::kStorageDevices) return SelectUpdateMethod(UpdateMethod::kStorageDevices);
  Flash.method = UpdateMethod::kNone;
  ShowMainPage(Flash.hasVolumes ? ItemId{kDriveList} : ItemId{0});
}

void OnlineUpdateButton() {
  if (Flash.method != UpdateMethod::kInternet) return SelectUpdateMethod(UpdateMethod::kInternet);
  if (!CheckNetworkStackEnabled()) return;
  Flash.method = UpdateMethod::kNone;
  OpenOnlineUpdate();
}

void UpdateMethodNextButton() {
  if (Flash.method == UpdateMethod::kStorageDevices) return StorageDevicesChoiceButton();
  if (Flash.method == UpdateMethod::kInternet) OnlineUpdateButton();
}

// Esc cancels the question, and with it the update that it began: back where the user came from, as Cancel does in
// any other dialog. Nothing has been chosen, so there is nothing to ask about leaving.
void CloseUpdateMethodPopup() { LeaveLumoFlash(); }

void BuildOnlineUpdateEntry() {
  constexpr int32_t kBandHeight = 300;
  constexpr int32_t kTop = kDialogTop;
  constexpr int32_t kLeft = kChoiceLeft;
  constexpr int32_t kWidth = kChoiceWidth;
  UpdateMethodPopup = BuildDialogFrame(CloseUpdateMethodPopup, kBandHeight);
  std::vector<ItemTemplateRow> rows = {
      {kPopupTitle, kNoParent, WIDGET_TEXT, ItemBinding{STR_FLASH_UPDATE_TITLE},
       At(kLeft, kTop + 20, kWidth, 30) + TextStyle(20)},
      {kPopupMessage, kNoParent, WIDGET_TEXT, ItemBinding{STR_FLASH_SELECT_METHOD},
       At(kLeft, kTop + 56, kWidth, 24) + TextStyle(15, theme::kTextMuted)},
      {kPopupSeparator, kNoParent, WIDGET_SEPARATOR, {}, At(kLeft, kTop + 92, kWidth, 1)},
      {kStorageChoice, kNoParent, WIDGET_BUTTON, ItemBinding{STR_FLASH_VIA_STORAGE, StorageDevicesChoiceButton},
       MethodChoiceStyle(kStorageChoiceTop, false)},
      {kInternetIcon, kNoParent, WIDGET_IMAGE, {}, At(kLeft, kTop + 156, kWidth, 1) + Fill(theme::kBorder)},
      {kInternetChoice, kNoParent, WIDGET_BUTTON, ItemBinding{STR_FLASH_VIA_INTERNET, OnlineUpdateButton},
       MethodChoiceStyle(kInternetChoiceTop, false)},
      {kNextButton, kNoParent, WIDGET_BUTTON, ItemBinding{STR_FLASH_NEXT, UpdateMethodNextButton},
       At(kLeft + kWidth - 130, kTop + 240, 130, 35) + DialogButtonStyle()},
  };
  if (!Flash.onlineOffered) RemoveTemplateRows(rows, {kInternetIcon, kInternetChoice});
  for (const ItemTemplateRow& row : rows) {
    AppendItem(*UpdateMethodPopup, row.type, row.binding, row.style, row.id);
  }
}

// ---- The main page

ItemStyle Panel(int32_t x, int32_t y, int32_t width, int32_t height) {
  return At(x, y, width, height) + Fill(theme::kPanel);
}

void BuildLumoFlashPages() {
  // Two columns under a title bar: what the firmware is and what the chosen file holds on the left, where the files
  // are on the right, and the progress of a write across the bottom.
  constexpr int32_t kLeft = 32, kLeftWidth = 320, kRight = 376, kRightWidth = 616, kInset = 16;
  const auto fillDrives = [](ListBinding& list) {
    list.options = UsbVolumes.volumeSizeNames;
    list.selected = CurrentVolume();
  };
  const auto fillFiles = [](ListBinding& list) {
    list.options = Flash.fileLines;
    if (list.selected >= list.options.size()) list.selected = 0;
  };
  const auto onlineText = Flash.onlineOffered ? STR_FLASH_OFFLINE : STR_FLASH_ONLINE;

  std::vector<ItemTemplateRow> rows = {
      {kPage, kNoParent, WIDGET_PAGE, PageBinding{.cancel = ExitLumoFlash, .key = LumoFlashExitButton}, FullScreen()},
      {kBackground, kPage, WIDGET_IMAGE, {}, FullScreen() + Fill(theme::kBackground)},
      {kTitleBar, kPage, WIDGET_IMAGE, {}, At(0, 0, 1024, 56) + Fill(theme::kBackdrop)},
      {kLogo, kPage, WIDGET_IMAGE, {}, At(kLeft, 14, 104, 28) + Picture(kPictureShellLogo)},
      {kTitle, kPage, WIDGET_TEXT, ItemBinding{STR_FLASH_TITLE}, At(kLeft + 128, 12, 600, 32) + TextStyle(22)},

      {kRunningBox, kPage, WIDGET_IMAGE, {}, Panel(kLeft, 80, kLeftWidth, 132)},
      {kRunningHeading, kPage, WIDGET_TEXT, ItemBinding{STR_FLASH_RUNNING}, PanelHeading(kLeft + kInset, 92, 288)},
      {kRunningModel, kPage, WIDGET_TEXT, ItemBinding{}, PanelLine(kLeft + kInset, 126, 288)},
      {kRunningVersion, kPage, WIDGET_TEXT, ItemBinding{}, PanelLine(kLeft + kInset, 152, 288)},
      {kRunningDate, kPage, WIDGET_TEXT, ItemBinding{}, PanelLine(kLeft + kInset, 178, 288)},

      {kImageBox, kPage, WIDGET_PAGE, {}, Panel(kLeft, 228, kLeftWidth, 132)},
      {kImageHeading, kImageBox, WIDGET_TEXT, ItemBinding{STR_FLASH_FILE}, PanelHeading(kInset, 12, 288)},
      {kImageName, kImageBox, WIDGET_TEXT, ItemBinding{}, PanelLine(kInset, 40, 288)},
      {kImageModel, kImageBox, WIDGET_TEXT, ItemBinding{}, PanelLine(kInset, 62, 288)},
      {kImageVersion, kImageBox, WIDGET_TEXT, ItemBinding{}, PanelLine(kInset, 84, 288)},
      {kImageDate, kImageBox, WIDGET_TEXT, ItemBinding{}, PanelLine(kInset, 106, 288)},

      {kHelpBox, kPage, WIDGET_PAGE, {}, Panel(kLeft, 376, kLeftWidth, 184)},
      {kHelpHeading, kHelpBox, WIDGET_TEXT, ItemBinding{STR_FLASH_HELP}, PanelHeading(kInset, 12, 288)},
      {kHelpKeys, kHelpBox, WIDGET_TEXT, ItemBinding{.text = OneKeyALine(Text(STR_FLASH_KEYS))},
       TextStyle(14, theme::kTextMuted) + Wrapped(kInset, 46, 288)},

      {kPathLine, kPage, WIDGET_TEXT, ItemBinding{},
       At(kRight, 80, kRightWidth, 24) + TextStyle(15, theme::kTextMuted)},
      {kStorageBox, kPage, WIDGET_PAGE, {}, At(kRight, 110, kRightWidth, 30)},
      {kStorageIcon, kStorageBox, WIDGET_IMAGE, {}, At(0, 3, 24, 24) + Picture(kPictureBootDeviceUsb)},
      {kStorageHeading, kStorageBox, WIDGET_TEXT, ItemBinding{STR_FLASH_STORAGE}, PanelHeading(32, 2, 400)},
      {kDriveHeading, kPage, WIDGET_TEXT, ItemBinding{STR_FLASH_DRIVE}, PanelHeading(kRight, 146, kRightWidth)},
      {kDriveList, kPage, WIDGET_OPTION_LIST,
       ListBinding{.fill = fillDrives,
                   .choose = [](ItemDescriptor&, size_t row) { SelectFlashDrive(row); },
                   .cancel = ExitLumoFlash},
       At(kRight, 174, kRightWidth, 96) + OptionListStyle()},
      {kFolderHeading, kPage, WIDGET_TEXT, ItemBinding{STR_FLASH_FOLDER}, PanelHeading(kRight, 282, kRightWidth)},
      {kFileList, kPage, WIDGET_OPTION_LIST,
       ListBinding{.fill = fillFiles,
                   .choose = [](ItemDescriptor&, size_t row) { SelectFlashFile(row); },
                   .cancel = ExitLumoFlash,
                   .lit = [](ItemDescriptor&, size_t row) { ShowMarkedFile(row); }},
       At(kRight, 310, kRightWidth, 250) + OptionListStyle() + ItemStyle{{PROP_FONT_GUID, kMonoFontFile}}},

      {kStatusLine, kPage, WIDGET_TEXT, ItemBinding{}, At(kLeft, 584, 960, 24) + TextStyle(15)},
      {kProgressBar, kPage, WIDGET_VALUE_BAR, PercentBinding{}, At(kLeft, 616, 960, 24)},

      {kOnlineBox, kPage, WIDGET_PAGE, {}, At(kLeft, 680, 260, 44)},
      {kOnlineButton, kOnlineBox, WIDGET_BUTTON, ItemBinding{onlineText, [] { OpenOnlineUpdate(); }},
       At(0, 0, 260, 44) + DialogButtonStyle()},
      {kOnlineSeparator, kPage, WIDGET_SEPARATOR, {}, At(kLeft, 664, 960, 1)},
      {kExitButton, kPage, WIDGET_BUTTON, ItemBinding{STR_FLASH_EXIT, ExitLumoFlash},
       At(1024 - kLeft - 140, 680, 140, 44) + DialogButtonStyle()},
  };
  if (!Flash.onlineOffered) RemoveTemplateRows(rows, {kOnlineBox, kOnlineButton, kOnlineSeparator});
  if (Flash.logoHidden) RemoveTemplateRows(rows, {kLogo});
  if (!Flash.hasVolumes) RemoveTemplateRows(rows, {kDriveList, kFileList});
  LumoFlashPage = BuildItemTree(rows);
}

// ---- A flash-update boot

void FlashPendingCapsule() {
  if (!IsFlashUpdateBoot()) return;
  const std::optional<ByteView> capsule = FindFlashUpdateCapsule();
  // The hand-over says how large the image is, so there may be no memory for a copy of it.
  if (capsule && TryResize(Flash.image, capsule->size())) {
    std::ranges::copy(*capsule, Flash.image.begin());
    auto* driver = EFI_ERROR(LoadFlashDriverFromImage(Flash.image)) ? nullptr : LocateProtocol<FlashDriverProtocol>();
    std::u16string message;
    if (driver && CheckImageWithFlashDriver(Flash.image, *driver) &&
        !EFI_ERROR(FlashFirmwareImage(Flash.image, message))) {
      ResetAfterFlash();
    }
  }
  PutCandidateAway();
  // Keys pressed while the capsule was checked are not meant for the notice or for the page behind it.
  TellAfterWork(u"", Text(STR_FLASH_CAPSULE_FAILED));
  ShowMainPage();
}

}  // namespace

void ShowImageInfo(const FlashDriverData& data) {
  SetLine(kImageModel, Format(u"%s%a", Text(STR_FLASH_MODEL), data.model));
  SetLine(kImageVersion, Format(u"%s%a%a", Text(STR_FLASH_VERSION), data.versionMajor, data.versionMinor));
  SetLine(kImageDate, Format(u"%s%a", Text(STR_FLASH_DATE), data.date));
  RefreshPage();
}

void PutCandidateAway() {
  RestoreRunningFlashDriver();
  Flash.image.clear();
  ClearImageInfo();
  ShowRunningFirmwareInfo();
}

LumoFlashPrompts& GetLumoFlashPrompts() {
  static LumoFlashPrompts prompts{
      .ask =
          [](std::u16string_view title, std::u16string_view message) {
            return ShowMessageBox(title, message, MESSAGE_BOX_YES_NO) == kMessageBoxConfirmed;
          },
      .tell = [](std::u16string_view title,
                 std::u16string_view message) { ShowMessageBox(title, message, MESSAGE_BOX_OK); },
  };
  return prompts;
}

bool AskToFlash(std::u16string_view title, std::u16string_view message) {
  GetApplication().DropTypedAhead();
  return GetLumoFlashPrompts().ask(title, message);
}

void TellAfterWork(std::u16string_view title, std::u16string_view message) {
  GetApplication().DropTypedAhead();
  GetLumoFlashPrompts().tell(title, message);
}

EFI_STATUS FlashFirmwareImage(ByteView image, std::u16string& message) {
  auto* driver = LocateProtocol<FlashDriverProtocol>();
  if (!driver || !driver->data || !driver->data->counter || !driver->data->mode) {
    message = Text(STR_FLASH_NO_DRIVER);
    return EFI_NOT_FOUND;
  }
  // The progress callback only draws, so the keyboard need not be locked while the driver writes.
  gST->ConIn->Reset(gST->ConIn, false);
  ShowFlashProgressPage();

  Flash.counter = driver->data->counter;
  Flash.counterStart = *Flash.counter;
  *driver->data->mode = kFlashModeUpdate;
  driver->data->imageSize = image.size();
  const uint32_t result = driver->Flash(image.data(), FlashProgressCallback, kFlashWholeImage);
  Flash.counter = nullptr;
  if (result != 0) {
    RestoreHelpBox();
    message = Format(u"%a", driver->data->message);
    return EFI_UNSUPPORTED;
  }
  gBS->Stall(kSettleMicroseconds);
  return EFI_SUCCESS;
}

void ShowOnlineConnection(bool connected) {
  if (ItemNode* button = LumoFlashPage.Find(kOnlineButton)) {
    SetItemToken(*button, connected ? STR_FLASH_ONLINE : STR_FLASH_OFFLINE);
    RefreshPage();
  }
}

void ResetAfterFlash() {
  // The reset comes even when nobody confirms the notice.
  Flash.resetTimer.StartTimer(TimerRelative, kResetDelay, LumoFlashResetNotify, nullptr, TPL_NOTIFY);
  LockKeyboard();
  gST->ConIn->Reset(gST->ConIn, true);
  TellAfterWork(u"", Text(STR_FLASH_UPDATED));
  gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
  while (true) IoWrite8(kPostCodePort, kResetFailedCode);
}

EFI_STATUS StartLumoFlash() {
  Flash.hasVolumes = true;
  if (EFI_ERROR(RefreshUsbVolumeList()) || UsbVolumes.VolumeCount() == 0) {
    FreeUsbVolumeList();
    Flash.hasVolumes = false;
  }
  const BoardItemControl control =
      ReadVariableAs<BoardItemControl>({BoardItemControl::kName, BoardItemControl::kGuid}).value_or(BoardItemControl{});
  Flash.onlineOffered = control.onlineUpdate != 0;
  Flash.logoHidden = control.plainLayout != 0;
  Flash.method = UpdateMethod::kNone;
  Flash.LumoFlashPath = Flash.hasVolumes ? UsbVolumes.volumeNames[FirstUsefulVolume()] : u"fs0:\\";

  BuildLumoFlashPages();
  ShowPathLine(Flash.LumoFlashPath);
  ShowRunningFirmwareInfo();
  if (Flash.hasVolumes) ListFlashFiles();

  Flash.savedPage = CurrentPageRoot;
  Flash.savedFocus = CurrentPageFocus;
  ShowPage(LumoFlashPage);
  ShowFlashProgressBar(false);
  CurrentPageRoot = LumoFlashPage;

  FlashPendingCapsule();
  if (Flash.onlineOffered && !IsFlashUpdateBoot() && !IsRecoveryBoot()) {
    BuildOnlineUpdateEntry();
    ShowPage(UpdateMethodPopup);
  }

  return WriteVariableAs<uint8_t>({kEnterLumoUpdateName, kEnterLumoUpdateGuid}, kNonVolatileBootOnly, 0);
}

void RunLumoFlashAction() { StartLumoFlash(); }

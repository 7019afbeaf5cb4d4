/*
 * Lets the user browse USB drives, load a settings profile, or save one as a profile or as
 * readable text. LaunchUserProfile loops: it builds the dialog from `State`, runs it, then lets
 * CarryOut do what the dialog was closed for. The dialog's callbacks do no work themselves; they
 * record an action and a row through CloseFor and close the page. Profile data passes through the
 * caller's callback, which applies what was read from a file or supplies what is to be written.
 */
#include "gui/pages/dialogs/user_profile.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/strings/hii_strings.h"
#include "generated/strings.h"
#include "gui/binding/page_display.h"
#include "gui/binding/upcalls.h"
#include "gui/pages/change_log.h"
#include "gui/pages/dialogs/dialog_frame.h"
#include "gui/pages/dialogs/message_box.h"
#include "gui/pages/dialogs/text_input_dialog.h"
#include "gui/pages/styles.h"
#include "gui/pages/upcalls.h"
#include "gui/pages/usb_save_failure.h"
#include "gui/runtime/application.h"
#include "gui/runtime/fonts.h"
#include "platform/base/format.h"
#include "platform/protocols/post_manager.h"
#include "platform/settings.h"
#include "platform/uefi/console.h"
#include "platform/uefi/services.h"

namespace {

// Serves twice: as the edit box's limit and in the check of the finished name.
constexpr size_t kMostNameLength = 20;
// Longer paths than a profile's folder and name take are refused.
constexpr size_t kMostPathLength = 349;
constexpr uint64_t kLargestProfile = 1 << 20;

// What the dialog was closed for; the loop around it does that and shows it again, unless the user leaves.
enum class ProfileAction { kNone, kOpenEntry, kChooseDrive, kSave, kSaveText, kLeave };

// What has to outlive a single showing of the dialog. Each round builds a new item tree from it,
// and the callbacks in that tree capture nothing, so they reach it as a global.
struct ProfileDialogState {
  ProfileCallback callback = nullptr;
  std::u16string ProfilePath;  // "fs1:\", ending with a backslash
  std::vector<UsbDrive> drives;
  std::vector<UsbFolderEntry> entries;  // of `ProfilePath`
  ProfileAction action = ProfileAction::kNone;
  size_t chosen = 0;
  bool onFiles = true;  // which list has the focus when the dialog comes back
};
ProfileDialogState State;

enum PROFILE_ITEM : ItemId { PROFILE_DRIVES = DIALOG_FIRST_OWN_ITEM, PROFILE_FILES };

// The lines of the file list are columns of fixed width.
constexpr EFI_GUID kMonoFontFile = GuiFontFileGuids[2];
constexpr int32_t kBandTop = 96;
constexpr int32_t kBandHeight = 604;
constexpr int32_t kLeft = 32, kLeftWidth = 320, kRight = 376, kRightWidth = 616, kInset = 16;

void Notice(EFI_STRING_ID message) {
  ShowMessageBox(LoadDriverString(STR_PROFILE_TITLE), LoadDriverString(message), MESSAGE_BOX_OK);
}

// A name becomes part of a path, so it may not leave the folder or name another drive.
bool IsPlainFileName(std::u16string_view name) {
  // The limit counts the name as typed, before an extension is added.
  if (name.empty() || name.size() > kMostNameLength) return false;
  // Either slash would lead into another folder and a colon would name a device, as in "fs2:x".
  if (name.find_first_of(u"\\/:") != std::u16string_view::npos) return false;
  // Two dots in a row are refused anywhere, so "a..b" fails as well, while "v1.2" passes.
  return name.find(u"..") == std::u16string_view::npos;
}

EFI_STRING_ID LoadResultMessage(ProfileResult result) {
  switch (result) {
    case ProfileResult::kDone: return STR_PROFILE_LOADED;
    case ProfileResult::kDamaged: return STR_PROFILE_DAMAGED;
    case ProfileResult::kWrongPlatform: return STR_PROFILE_WRONG_PLATFORM;
    case ProfileResult::kWrongProcessorFamily: return STR_PROFILE_WRONG_FAMILY;
    case ProfileResult::kWrongControlVersion: return STR_PROFILE_WRONG_VERSION;
    default: return STR_PROFILE_UNKNOWN_ERROR;
  }
}

void LoadProfile(const std::u16string& name) {
  const uint8_t answer = ShowMessageBox(LoadDriverString(STR_PROFILE_TITLE),
                                        LoadDriverString(STR_PROFILE_LOAD_QUESTION), MESSAGE_BOX_YES_NO);
  if (answer != kMessageBoxConfirmed) return;
  // kLargestProfile caps the read at 1 MiB. A missing result and an empty file end in the same
  // message, so the callback gets at least one byte.
  std::optional<Bytes> contents = ReadUsbFile(State.ProfilePath + name, kLargestProfile);
  if (!contents || contents->empty()) return Notice(STR_PROFILE_READ_FAILED);
  // The callback takes pointers to size and data, so it is given local copies; `contents` keeps
  // owning the bytes until the function returns.
  uint64_t size = contents->size();
  void* data = contents->data();
  const ProfileResult result = State.callback(ProfileMode::kApply, &size, &data);
  // The pages are reloaded before the message appears, and just after success, since the other
  // results report that the profile was not applied.
  if (result == ProfileResult::kDone) ReloadFrontAndBootPages();
  Notice(LoadResultMessage(result));
}

// Writes the file onto the stick and says how that went.
void WriteProfileFile(const std::u16string& path, ByteView bytes) {
  // UsbSaveFailure yields a message when the write went wrong and nothing when it went well;
  // STR_PROFILE_SAVE_FAILED is the text passed in for it to use.
  if (const auto failure = UsbSaveFailure(WriteUsbFile(path, bytes), STR_PROFILE_SAVE_FAILED)) return Notice(*failure);
  ShowMessageBox(LoadDriverString(STR_PROFILE_SAVED),
                 Format(LoadDriverString(STR_PROFILE_SAVED_AS).c_str(), path.c_str()), MESSAGE_BOX_OK);
}

// Asks for a name, checks it, fetches the data and then writes. Cancel and an empty name both end
// it without a message.
void SaveProfile() {
  std::u16string name;
  if (!ShowTextInputDialog(LoadDriverString(STR_PROFILE_TITLE), LoadDriverString(STR_PROFILE_SAVE_QUESTION), name,
                           kMostNameLength) ||
      name.empty()) {
    return;
  }
  const std::u16string path = State.ProfilePath + name + u".CMO";
  // The path is already put together here but not used until both checks pass. The length counts
  // drive, folders, name and extension: "fs1:\" with the name "a" gives "fs1:\a.CMO", 10
  // characters.
  if (!IsPlainFileName(name) || path.size() > kMostPathLength) return Notice(STR_PROFILE_BAD_NAME);
  // The data come first: an earlier file of that name stays until there is something to replace it with.
  uint64_t size = 0;
  // Export starts from a null pointer and size 0, and the callback fills in both. A result of
  // kDone without data or with size 0 counts as a failure, so no empty profile is written.
  void* data = nullptr;
  if (State.callback(ProfileMode::kExport, &size, &data) != ProfileResult::kDone || !data || size == 0) {
    return Notice(STR_PROFILE_SAVE_FAILED);
  }
  WriteProfileFile(path, {static_cast<const uint8_t*>(data), size});
}

// UTF-16 with its byte-order mark, a time stamp, and a CR LF after every line.
Bytes SettingsTextFile(const std::vector<std::u16string>& lines) {
  // Zeroed first, because the status of GetTime is not looked at and the fields are printed either
  // way.
  EFI_TIME now{};
  gRT->GetTime(&now, nullptr);
  std::u16string text = u"\uFEFF";
  text +=
      Format(u"[%04d/%02d/%02d %02d:%02d:%02d]\r\n", now.Year, now.Month, now.Day, now.Hour, now.Minute, now.Second);
  for (const std::u16string& line : lines) text += line + u"\r\n";
  Bytes bytes;
  // The low byte goes first, which makes the file little-endian: the mark U+FEFF becomes the bytes
  // FF FE.
  for (const char16_t c : text) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  return bytes;
}

void SaveSettingsText() {
  std::u16string name;
  if (!ShowTextInputDialog(LoadDriverString(STR_PROFILE_TITLE), LoadDriverString(STR_PROFILE_TEXT_QUESTION), name,
                           kMostNameLength) ||
      name.empty()) {
    return;
  }
  // The name "a" gives "a_setting.txt", which the file list leaves out, as it asks for .cmo files.
  const std::u16string path = State.ProfilePath + name + u"_setting.txt";
  if (!IsPlainFileName(name) || path.size() > kMostPathLength) return Notice(STR_PROFILE_BAD_NAME);
  const std::vector<std::u16string> lines = DumpSettingsText();
  // With no lines there is nothing to report, and no file is created.
  if (lines.empty()) return Notice(STR_NO_CHANGES);
  WriteProfileFile(path, SettingsTextFile(lines));
}

// Both values are stored before the page closes, because LaunchUserProfile reads them as soon as
// the modal run returns. `chosen` matters for the two list actions alone.
void CloseFor(ProfileAction action, size_t chosen = 0) {
  State.action = action;
  State.chosen = chosen;
  ClosePopupPage();
}

// The page's key handler. It gets no key as an argument, so it looks up the last one and ignores
// everything but F2; either Control key turns the profile save into a text save.
void SaveUserProfile() {
  const TextKeyRecord& key = GetApplication().GetLastKey();
  if (key.scanCode != SCAN_F2) return;
  const bool control = key.shiftState & (EFI_RIGHT_CONTROL_PRESSED | EFI_LEFT_CONTROL_PRESSED);
  CloseFor(control ? ProfileAction::kSaveText : ProfileAction::kSave);
}

void EnterFolder(const std::u16string& name) {
  if (name == u"..") {
    // fs0:\A\B\ becomes fs0:\A\.
    const size_t last = State.ProfilePath.find_last_of(u'\\', State.ProfilePath.size() - 2);
    // The search starts before the closing backslash, or it would find that one. For the root
    // "fs0:\" it starts at the colon, finds nothing and leaves the path alone, so going up stops
    // at the drive.
    if (last != std::u16string::npos) State.ProfilePath.erase(last + 1);
    return;
  }
  // The extra 1 is the closing backslash, which ProfilePath must keep. A folder whose path would
  // grow too long is not entered.
  if (State.ProfilePath.size() + name.size() + 1 <= kMostPathLength) State.ProfilePath += name + u"\\";
}

ItemStyle Box(int32_t x, int32_t y, int32_t width, int32_t height) {
  return At(x, y, width, height) + Fill(theme::kBackground);
}

// Builds the dialog afresh for each round, so the path, drives and files shown are those in
// `State` at that moment. The drive and file rows keep the order of their vectors, which lets a
// row number serve as an index later.
std::unique_ptr<ItemNode> BuildUserProfileDialog() {
  const std::string_view version = settings::kFirmwareVersion;
  ListBinding drives{.choose = [](ItemDescriptor&, size_t row) { CloseFor(ProfileAction::kChooseDrive, row); },
                     .cancel = [] { CloseFor(ProfileAction::kLeave); }};
  // By the names that every other list gives them.
  for (size_t i = 0; i < State.drives.size(); ++i) {
    drives.options.push_back(State.drives[i].name);
    // The drive whose root begins the current path is marked, also when the path is deep inside
    // its folders.
    if (State.ProfilePath.starts_with(State.drives[i].root)) drives.selected = i;
  }
  ListBinding files{.choose = [](ItemDescriptor&, size_t row) { CloseFor(ProfileAction::kOpenEntry, row); },
                    .cancel = [] { CloseFor(ProfileAction::kLeave); }};
  for (const UsbFolderEntry& entry : State.entries) files.options.push_back(entry.line);

  std::unique_ptr<ItemNode> dialog = BuildItemTree({
      {kUnnamed, kNoParent, WIDGET_POPUP_PAGE,
       PageBinding{.cancel = [] { CloseFor(ProfileAction::kLeave); }, .key = SaveUserProfile}, FullScreen()},
      {kUnnamed, kNoParent, WIDGET_IMAGE, {}, DimmerStyle()},
      {kUnnamed, kNoParent, WIDGET_IMAGE, {}, DialogBandStyle(kBandTop, kBandHeight)},
      {kUnnamed, kNoParent, WIDGET_IMAGE, {}, DialogEdgeStyle(kBandTop)},
      {kUnnamed, kNoParent, WIDGET_TEXT, ItemBinding{STR_PROFILE_TITLE}, At(kLeft, 108, 960, 28) + TextStyle(20)},
      {kUnnamed, kNoParent, WIDGET_TEXT, ItemBinding{STR_PROFILE_INTRO},
       TextStyle(14, theme::kTextMuted) + Wrapped(kLeft, 138, 960)},

      {kUnnamed, kNoParent, WIDGET_IMAGE, {}, Box(kLeft, 176, kLeftWidth, 132)},
      {kUnnamed, kNoParent, WIDGET_TEXT, ItemBinding{STR_FLASH_RUNNING}, PanelHeading(kLeft + kInset, 188, 288)},
      {kUnnamed, kNoParent, WIDGET_TEXT,
       ItemBinding{.text = Format(u"%s %a", LoadDriverString(STR_FLASH_MODEL).c_str(), settings::kBoardModel)},
       PanelLine(kLeft + kInset, 222, 288)},
      {kUnnamed, kNoParent, WIDGET_TEXT,
       ItemBinding{.text = Format(u"%s %a%a", LoadDriverString(STR_FLASH_VERSION).c_str(), version.substr(0, 2),
                                  version.substr(2))},
       PanelLine(kLeft + kInset, 248, 288)},
      {kUnnamed, kNoParent, WIDGET_TEXT,
       ItemBinding{.text = Format(u"%s%a", LoadDriverString(STR_FLASH_DATE).c_str(), settings::kFirmwareDate)},
       PanelLine(kLeft + kInset, 274, 288)},

      {kUnnamed, kNoParent, WIDGET_IMAGE, {}, Box(kLeft, 324, kLeftWidth, 190)},
      {kUnnamed, kNoParent, WIDGET_TEXT, ItemBinding{STR_FLASH_HELP}, PanelHeading(kLeft + kInset, 336, 288)},
      {kUnnamed, kNoParent, WIDGET_TEXT, ItemBinding{.text = OneKeyALine(LoadDriverString(STR_PROFILE_HELP))},
       TextStyle(14, theme::kTextMuted) + Wrapped(kLeft + kInset, 370, 288)},

      {kUnnamed, kNoParent, WIDGET_TEXT, ItemBinding{.text = LoadDriverString(STR_FLASH_FILE_PATH) + State.ProfilePath},
       At(kRight, 176, kRightWidth, 24) + TextStyle(15, theme::kTextMuted)},
      {kUnnamed, kNoParent, WIDGET_TEXT, ItemBinding{STR_FLASH_DRIVE}, PanelHeading(kRight, 206, kRightWidth)},
      {PROFILE_DRIVES, kNoParent, WIDGET_OPTION_LIST, std::move(drives),
       At(kRight, 234, kRightWidth, 72) + OptionListStyle()},
      {kUnnamed, kNoParent, WIDGET_TEXT, ItemBinding{STR_FLASH_FOLDER}, PanelHeading(kRight, 318, kRightWidth)},
      {PROFILE_FILES, kNoParent, WIDGET_OPTION_LIST, std::move(files),
       At(kRight, 346, kRightWidth, 270) + OptionListStyle() + ItemStyle{{PROP_FONT_GUID, kMonoFontFile}}},

      {kUnnamed, kNoParent, WIDGET_BUTTON, ItemBinding{STR_FLASH_EXIT, [] { CloseFor(ProfileAction::kLeave); }},
       At(kDesignWidth - kLeft - 140, 640, 140, 44) + DialogButtonStyle()},
  });
  // An empty folder has no row to mark, so the focus in it would be invisible: neither Tab nor a click puts it there.
  if (ItemNode* files = FindItemById(*dialog, PROFILE_FILES); files && State.entries.empty()) {
    files->descriptor.state = WidgetState::kDisabled;
  }
  dialog->hidesKeyboard = true;
  return dialog;
}

// A folder that cannot be read leaves the list as it was.
void ListProfileFiles() {
  // The path may already have changed by then, as after choosing a drive, while the entries shown
  // are still the earlier ones.
  if (auto entries = ListUsbFolder(State.ProfilePath, u".cmo", u".CMO")) State.entries = std::move(*entries);
}

// True while the user stays in the dialog.
bool CarryOut(ProfileAction action, size_t chosen) {
  // Runs after the dialog has closed, so the message boxes and the name prompt opened from here do
  // not lie on top of it.
  switch (action) {
    case ProfileAction::kOpenEntry: {
      State.onFiles = true;
      // The stick may have changed while the dialog was open, so the folder is read again and the
      // row is checked against the new size.
      ListProfileFiles();
      if (chosen >= State.entries.size()) return true;
      // A copy, since ListProfileFiles replaces the vector it comes from.
      const UsbFolderEntry entry = State.entries[chosen];
      if (!entry.isFolder) {
        LoadProfile(entry.name);
        return true;
      }
      EnterFolder(entry.name);
      ListProfileFiles();
      return true;
    }
    case ProfileAction::kChooseDrive:
      State.onFiles = false;
      // Drives are listed again for the same reason; a row that no longer exists leaves the path
      // as it was.
      State.drives = ListUsbDrives();
      if (chosen < State.drives.size()) State.ProfilePath = State.drives[chosen].root;
      ListProfileFiles();
      return true;
    // The two saves leave the switch instead of returning, so that the folder is read again below
    // and a new profile shows up.
    case ProfileAction::kSave: SaveProfile(); break;
    case ProfileAction::kSaveText: SaveSettingsText(); break;
    case ProfileAction::kLeave:
      // Any answer but the confirming one keeps the user in the dialog.
      return ShowMessageBox(LoadDriverString(STR_PROFILE_LEAVE), u"", MESSAGE_BOX_YES_NO) != kMessageBoxConfirmed;
    // The dialog closed without a callback having recorded a reason; the loop ends without asking.
    case ProfileAction::kNone: return false;
  }
  ListProfileFiles();
  return true;
}

}  // namespace

EFI_STATUS LaunchUserProfile(ProfileCallback callback) {
  if (!callback) return EFI_INVALID_PARAMETER;
  const std::vector<UsbDrive> drives = ListUsbDrives();
  if (drives.empty()) {
    GuiDisplayMessageBox(u"Unable to launch BRIX User Profile",
                         u"Please ensure that USB flash drive with corresponding \nfiles is plugged in, and try again.",
                         MESSAGE_BOX_OK, nullptr);
    return EFI_LOAD_ERROR;
  }
  // Assigning the whole struct clears what an earlier launch left: the entries are empty and
  // `onFiles` is true again.
  State = {.callback = callback, .ProfilePath = drives.front().root, .drives = drives};
  // Remembered before the first dialog, because the page and focus that were current at the start
  // are shown again at the end.
  ItemNode* const page = DisplayedPage;
  ItemDescriptor* const focus = CurrentPageFocus;
  ListProfileFiles();
  for (;;) {
    // Without this reset, a dialog that closes without recording an action would repeat the
    // previous one.
    State.action = ProfileAction::kNone;
    std::unique_ptr<ItemNode> dialog = BuildUserProfileDialog();
    // The focus starts on the drives while the folder is empty, where the keys show it moving.
    const bool onFiles = State.onFiles && !State.entries.empty();
    // A plain pointer into the tree. Moving the unique_ptr below hands over ownership but leaves
    // the node where it is, so the focus callback can use it while the dialog runs.
    ItemNode* const list = FindItemById(*dialog, onFiles ? PROFILE_FILES : PROFILE_DRIVES);
    dialog->descriptor.As<PageBinding>()->focusDefault = [list](ItemDescriptor&) { FocusItem(*list); };
    RunModalDialog(std::move(dialog));
    if (!CarryOut(State.action, State.chosen)) break;
  }
  ShowPage(page, focus);
  return EFI_SUCCESS;
}

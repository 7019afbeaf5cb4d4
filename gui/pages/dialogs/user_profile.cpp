#include "gui/pages/dialogs/user_profile.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/strings/hii_strings.h"
#include "generated/strings.h"
#include "gui/binding/page_display.h"
#include "gui/binding/upcalls.h"
#include "gui/pages/change_log.h"
#include "gui/pages/dialogs/dialog_frame.h"
#include "gui/pages/dialogs/message_box.h"
#include "gui/pages/dialogs/text_input_dialog.h"
#include "gui/pages/upcalls.h"
#include "gui/runtime/application.h"
#include "platform/base/format.h"
#include "platform/protocols/post_manager.h"
#include "platform/uefi/console.h"
#include "platform/uefi/services.h"

namespace {

constexpr size_t kMostNameLength = 20;
// Longer paths than a profile's folder and name take are refused.
constexpr size_t kMostPathLength = 349;
constexpr uint64_t kLargestProfile = 1 << 20;

enum class ProfileAction { kNone, kLoad, kSave, kSaveText };

struct ProfileDialogState {
  ProfileCallback callback = nullptr;
  std::u16string folder;  // "fs1:\", ending with a backslash
  std::vector<std::u16string> files;
  ProfileAction action = ProfileAction::kNone;
  size_t chosen = 0;
};
ProfileDialogState State;

void Notice(EFI_STRING_ID message) {
  ShowMessageBox(LoadDriverString(STR_PROFILE_TITLE), LoadDriverString(message), MESSAGE_BOX_OK);
}

// A name becomes part of a path, so it may not leave the folder or name another drive.
bool IsPlainFileName(std::u16string_view name) {
  if (name.empty() || name.size() > kMostNameLength) return false;
  if (name.find_first_of(u"\\/:") != std::u16string_view::npos) return false;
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
  std::optional<Bytes> contents = ReadUsbFile(State.folder + name, kLargestProfile);
  if (!contents || contents->empty()) return Notice(STR_PROFILE_READ_FAILED);
  uint64_t size = contents->size();
  void* data = contents->data();
  const ProfileResult result = State.callback(ProfileMode::kApply, &size, &data);
  if (result == ProfileResult::kDone) ReloadFrontAndBootPages();
  Notice(LoadResultMessage(result));
}

void SaveProfile() {
  std::u16string name;
  if (!ShowTextInputDialog(LoadDriverString(STR_PROFILE_TITLE), LoadDriverString(STR_PROFILE_SAVE_QUESTION), name,
                           kMostNameLength) ||
      name.empty()) {
    return;
  }
  const std::u16string path = State.folder + name + u".CMO";
  if (!IsPlainFileName(name) || path.size() > kMostPathLength) return Notice(STR_PROFILE_BAD_NAME);
  // The data come first: an earlier file of that name stays until there is something to replace it with.
  uint64_t size = 0;
  void* data = nullptr;
  if (State.callback(ProfileMode::kExport, &size, &data) != ProfileResult::kDone || !data || size == 0) {
    return Notice(STR_PROFILE_SAVE_FAILED);
  }
  const EFI_STATUS status = WriteUsbFile(path, {static_cast<const uint8_t*>(data), size});
  if (status == EFI_WRITE_PROTECTED) return Notice(STR_CAPTURE_READ_ONLY);
  if (status == EFI_VOLUME_FULL) return Notice(STR_PROFILE_SAVE_FAILED);
  if (EFI_ERROR(status)) return Notice(STR_CAPTURE_UNSUPPORTED_DRIVE);
  ShowMessageBox(LoadDriverString(STR_PROFILE_SAVED),
                 Format(LoadDriverString(STR_PROFILE_SAVED_AS).c_str(), path.c_str()), MESSAGE_BOX_OK);
}

// UTF-16 with its byte-order mark, a time stamp, and a CR LF after every line.
Bytes SettingsTextFile(const std::vector<std::u16string>& lines) {
  EFI_TIME now{};
  gRT->GetTime(&now, nullptr);
  std::u16string text = u"\uFEFF";
  text +=
      Format(u"[%04d/%02d/%02d %02d:%02d:%02d]\r\n", now.Year, now.Month, now.Day, now.Hour, now.Minute, now.Second);
  for (const std::u16string& line : lines) text += line + u"\r\n";
  Bytes bytes;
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
  const std::u16string path = State.folder + name + u"_setting.txt";
  if (!IsPlainFileName(name) || path.size() > kMostPathLength) return Notice(STR_PROFILE_BAD_NAME);
  const std::vector<std::u16string> lines = BuildSettingsText();
  if (lines.empty()) return Notice(STR_NO_CHANGES);
  const EFI_STATUS status = WriteUsbFile(path, SettingsTextFile(lines));
  if (status == EFI_WRITE_PROTECTED) return Notice(STR_CAPTURE_READ_ONLY);
  if (status == EFI_VOLUME_FULL) return Notice(STR_PROFILE_SAVE_FAILED);
  if (EFI_ERROR(status)) return Notice(STR_CAPTURE_UNSUPPORTED_DRIVE);
  ShowMessageBox(LoadDriverString(STR_PROFILE_SAVED),
                 Format(LoadDriverString(STR_PROFILE_SAVED_AS).c_str(), path.c_str()), MESSAGE_BOX_OK);
}

void ProfileKey() {
  const TextKeyRecord& key = GetApplication().GetLastKey();
  if (key.scanCode != SCAN_F2) return;
  const bool control = key.shiftState & (EFI_RIGHT_CONTROL_PRESSED | EFI_LEFT_CONTROL_PRESSED);
  State.action = control ? ProfileAction::kSaveText : ProfileAction::kSave;
  ClosePopupPage();
}

std::unique_ptr<ItemNode> BuildProfileDialog() {
  ListBinding list;
  list.options = State.files;
  list.choose = [](ItemDescriptor&, size_t row) {
    State.action = ProfileAction::kLoad;
    State.chosen = row;
    ClosePopupPage();
  };
  std::unique_ptr<ItemNode> dialog =
      BuildPopupListDialog({.title = LoadDriverString(STR_PROFILE_TITLE),
                            .legend = LoadDriverString(STR_PROFILE_INTRO) + u"\n" + State.folder + u"\n" +
                                      LoadDriverString(STR_PROFILE_HELP),
                            .list = std::move(list)});
  if (auto* page = dialog->descriptor.As<PageBinding>()) page->key = ProfileKey;
  return dialog;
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
  State = {.callback = callback, .folder = drives.front().root};
  ItemNode* const page = DisplayedPage;
  ItemDescriptor* const focus = CurrentPageFocus;
  for (;;) {
    State.files = ListUsbFiles(State.folder, u".cmo", u".CMO").value_or(std::vector<std::u16string>{});
    State.action = ProfileAction::kNone;
    RunModalDialog(BuildProfileDialog());
    if (State.action == ProfileAction::kLoad && State.chosen < State.files.size()) {
      LoadProfile(State.files[State.chosen]);
    } else if (State.action == ProfileAction::kSave) {
      SaveProfile();
    } else if (State.action == ProfileAction::kSaveText) {
      SaveSettingsText();
    } else {
      break;
    }
  }
  ShowPage(page, focus);
  return EFI_SUCCESS;
}

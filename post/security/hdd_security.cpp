#include "post/security/hdd_security.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "engine/browser/questions.h"
#include "engine/strings/hii_strings.h"
#include "engine/vars/cache.h"
#include "generated/strings.h"
#include "platform/base/device_path.h"
#include "platform/base/format.h"
#include "platform/base/protocol.h"
#include "platform/base/text.h"
#include "platform/base/variable.h"
#include "platform/protocols/board_item_control.h"
#include "post/screens/graphics.h"
#include "post/screens/post_screen.h"
#include "post/security/hdd_prompt.h"
#include "textui/popups/post_popups.h"

namespace {

constexpr VariableId kVariable{HddSecurityVariable::kName, HddSecurityVariable::kGuid};
constexpr size_t kDisplayNameLength = 59;

using DrivePassword = std::array<uint8_t, kHddPasswordBytes>;

// The records are shared with the drive-security driver, which finds them through each drive's protocol.
struct DriveList {
  std::vector<HddSecurityDriveRecord> drives;
  uint16_t count = 0;
  std::vector<EFI_HANDLE> handles;
  // The port that a drive reported last, for naming the drives after it.
  std::optional<uint32_t> lastPort;
};

DriveList List;
bool PreparedForBoot = false;
// The handles on which the drive-security driver said that its drives were ready, and which were handled.
std::vector<EFI_HANDLE> ReadyHandles;
EFI_HANDLE CompleteHandle = nullptr;

void WipeDrives(std::vector<HddSecurityDriveRecord>& drives) {
  for (HddSecurityDriveRecord& drive : drives) WipeMemory(drive.password, sizeof drive.password);
  drives.clear();
}

// Upper case, one byte a character, and always a terminating zero within the 33 bytes.
DrivePassword ToDrivePassword(std::u16string_view text) {
  DrivePassword password{};
  const size_t length = std::min(text.size(), kHddPasswordBytes - 1);
  for (size_t index = 0; index < length && text[index] != 0; ++index) {
    password[index] = static_cast<uint8_t>(ToAsciiUpper(text[index]));
  }
  return password;
}

void Forget(DrivePassword& password) { WipeMemory(password.data(), password.size()); }

const void* ReadPointerAt(const void* object, size_t offset) {
  const void* pointer = nullptr;
  std::memcpy(&pointer, static_cast<const uint8_t*>(object) + offset, sizeof pointer);
  return pointer;
}

bool HasPciNode(EFI_HANDLE handle) {
  for (const DevicePathNode& node : DevicePathNodes(DevicePathOfHandle(handle))) {
    if (node.Is(HARDWARE_DEVICE_PATH, HW_PCI_DP)) return true;
  }
  return false;
}

uint16_t AddHddDriveString(std::u16string_view text) { return NewHiiStringAllLanguages(DriverHiiHandle, text); }

std::optional<HddSecurityDriveRecord> MakeDriveRecord(EFI_HANDLE handle, size_t recordedBefore) {
  auto* protocol = HandleProtocol<HddPasswordProtocol>(handle);
  if (!protocol || !protocol->GetSecurityStatus) return std::nullopt;
  std::optional<uint32_t> port;
  if (protocol->BusInterfaceType == HDD_BUS_AHCI) {
    auto* drivePort = HandleProtocol<DrivePortProtocol>(handle);
    if (!drivePort) return std::nullopt;
    uint32_t number = 0;
    if (drivePort->GetPortNumber && !EFI_ERROR(drivePort->GetPortNumber(drivePort, &number))) port = number;
  }
  if (!HasPciNode(handle)) return std::nullopt;
  const std::optional<uint16_t> status = ReadSecurityStatus(*protocol);
  if (!status) return std::nullopt;
  if (port) List.lastPort = port;

  HddSecurityDriveRecord drive{};
  drive.protocol = protocol;
  drive.hiiHandle = DriverHiiHandle;
  drive.handle = handle;
  drive.locked = (*status & HDD_SECURITY_LOCKED) != 0;
  const std::u16string model = GetHddDriveName(*protocol);
  drive.modelName = AddHddDriveString(model);
  std::u16string name = protocol->BusInterfaceType == HDD_BUS_NVME ? model
                        : List.lastPort                            ? Format(u"%s%d:%s", u"P", *List.lastPort, model)
                                        : Format(u"%s%d:%s", LoadDriverString(STR_HDD), recordedBefore, model);
  if (name.size() > kDisplayNameLength) name.resize(kDisplayNameLength);
  drive.displayName = AddHddDriveString(name);
  return drive;
}

bool ListMatches(const std::vector<EFI_HANDLE>& handles) {
  if (handles.size() != List.count) return false;
  return std::ranges::all_of(List.drives, [&](const HddSecurityDriveRecord& drive) {
    return std::ranges::find(handles, drive.handle) != handles.end();
  });
}

void WriteEmptyVariable() {
  HddSecurityVariable state{};
  state.driveCount = List.count;
  WriteVariableAs(kVariable, kVolatileBootOnly, state);
}

bool IsUserPasswordQuestion(const ControlRecord& control) {
  return IfrGetStorageOffset(control) == HddSecurityVariable::kUserPasswordOffset;
}

}  // namespace

std::optional<uint16_t> ReadSecurityStatus(HddPasswordProtocol& protocol) {
  uint16_t status = 0;
  if (EFI_ERROR(protocol.GetSecurityStatus(&protocol, &status))) return std::nullopt;
  return status;
}

std::optional<uint32_t> ReadPasswordFlags(HddPasswordProtocol& protocol) {
  uint32_t flags = 0;
  if (!protocol.GetPasswordFlags || EFI_ERROR(protocol.GetPasswordFlags(&protocol, &flags))) return std::nullopt;
  return flags;
}

std::u16string GetHddDriveName(const HddPasswordProtocol& protocol) {
  const void* bus = protocol.BusInterface;
  if (!bus) return {};
  const void* table = nullptr;
  switch (protocol.BusInterfaceType) {
    case HDD_BUS_IDE: table = ReadPointerAt(bus, kIdeNameTableOffset); break;
    case HDD_BUS_AHCI: table = ReadPointerAt(bus, kAhciNameTableOffset); break;
    case HDD_BUS_NVME:
      if (const void* controller = ReadPointerAt(bus, kNvmeControllerOffset)) {
        table = ReadPointerAt(controller, kNvmeNameTableOffset);
      }
      break;
  }
  const auto* text = table ? static_cast<const char16_t*>(ReadPointerAt(table, kNameTableTextOffset)) : nullptr;
  if (!text) return {};
  std::u16string name;
  for (size_t index = 0; index < kHddModelNameLength && text[index] != 0; ++index) name += text[index];
  while (!name.empty() && name.back() == u' ') name.pop_back();
  return name;
}

uint16_t BuildHddSecurityDriveList() {
  const std::vector<EFI_HANDLE> handles = LocateHandles<HddPasswordProtocol>();
  std::erase_if(List.drives, [&](HddSecurityDriveRecord& drive) {
    if (std::ranges::find(handles, drive.handle) != handles.end()) return false;
    WipeMemory(drive.password, sizeof drive.password);
    return true;
  });
  List.count = static_cast<uint16_t>(List.drives.size());
  if (!List.drives.empty() && ListMatches(handles)) return List.count;

  std::vector<HddSecurityDriveRecord> drives;
  for (EFI_HANDLE handle : handles) {
    const auto kept = std::ranges::find(List.drives, handle, &HddSecurityDriveRecord::handle);
    if (kept != List.drives.end()) {
      drives.push_back(*kept);
    } else if (std::optional<HddSecurityDriveRecord> drive = MakeDriveRecord(handle, drives.size())) {
      drives.push_back(*drive);
      WipeMemory(drive->password, sizeof drive->password);
    }
  }
  WipeDrives(List.drives);
  List.drives = std::move(drives);
  List.count = static_cast<uint16_t>(List.drives.size());
  List.handles = handles;
  // Every drive's driver learns where the records are now, also for the drives that it knew before.
  for (HddSecurityDriveRecord& drive : List.drives) {
    drive.protocol->DriveCount = &List.count;
    drive.protocol->Drives = List.drives.data();
  }
  return List.count;
}

HddSecurityDriveRecord* GetHddSecurityDrive(size_t drive) {
  if (List.drives.empty()) BuildHddSecurityDriveList();
  return drive < List.drives.size() ? &List.drives[drive] : nullptr;
}

void OnHddSecurityInstalled(EFI_EVENT, void*) {
  if (!ReadVariable(kVariable)) WriteVariableAs(kVariable, kVolatileBootOnly, HddSecurityVariable{});

  std::vector<EFI_HANDLE> ready = LocateHandles(HDD_SECURITY_READY_PROTOCOL_GUID);
  std::erase_if(ready, [](EFI_HANDLE handle) { return std::ranges::find(ReadyHandles, handle) != ReadyHandles.end(); });
  if (ready.empty()) return;
  ReadyHandles.insert(ReadyHandles.end(), ready.begin(), ready.end());

  BuildHddSecurityDriveList();
  const bool waiting =
      std::ranges::any_of(List.drives, [](const auto& drive) { return drive.locked && !drive.prompted; });
  if (waiting) {
    PromptLockedDrives();
  } else {
    WriteEmptyVariable();
  }
  for (const HddSecurityDriveRecord& drive : List.drives) gBS->ConnectController(drive.handle, nullptr, nullptr, true);

  for (EFI_HANDLE handle : ready) {
    gBS->InstallProtocolInterface(&handle, &HDD_UNLOCK_HANDLED_PROTOCOL_GUID, EFI_NATIVE_INTERFACE, nullptr);
  }
  if (!CompleteHandle) {
    gBS->InstallProtocolInterface(&CompleteHandle, &HDD_SECURITY_COMPLETE_PROTOCOL_GUID, EFI_NATIVE_INTERFACE, nullptr);
  } else {
    gBS->ReinstallProtocolInterface(CompleteHandle, &HDD_SECURITY_COMPLETE_PROTOCOL_GUID, nullptr, nullptr);
  }
}

void PromptLockedDrives() {
  std::optional<gfx::Bitmap> screen = LogoShown ? CaptureGraphicsScreen() : std::nullopt;
  BuildHddSecurityDriveList();
  for (size_t index = 0; !PreparedForBoot && index < List.drives.size(); ++index) {
    HddSecurityDriveRecord& drive = List.drives[index];
    if (!drive.locked || drive.prompted) continue;
    drive.prompted = 1;
    UnlockHddsAtPost(drive.displayName, drive);
  }
  WriteEmptyVariable();
  if (screen) {
    RestoreGraphicsScreen(std::move(screen));
  } else {
    RedrawPostScreen();
  }
}

EFI_STATUS VerifyHddPassword(std::u16string_view text, HddSecurityDriveRecord& drive, bool user) {
  DrivePassword password = ToDrivePassword(text);
  const uint16_t master = user ? kHddUserPassword : kHddMasterPassword;
  if (EFI_ERROR(drive.protocol->UnlockPassword(drive.protocol, master, password.data()))) {
    Forget(password);
    return EFI_ACCESS_DENIED;
  }
  std::memcpy(drive.password, password.data(), sizeof drive.password);
  Forget(password);
  drive.locked = 0;
  if (!user) drive.unlockedWithMaster = 1;
  return EFI_SUCCESS;
}

bool SetHddPassword(size_t index, std::u16string_view text, bool user) {
  HddSecurityDriveRecord* drive = GetHddSecurityDrive(index);
  if (!drive) {
    uint8_t selection = 0;
    RunTextMessageBox(u"", LoadDriverString(STR_HDD_PASSWORD_NOT_SUPPORTED).c_str(), MESSAGE_BOX_OK, &selection);
    return false;
  }
  const std::optional<uint16_t> status = ReadSecurityStatus(*drive->protocol);
  if (!status || (*status & HDD_SECURITY_LOCKED)) return false;

  const uint16_t master = user ? kHddUserPassword : kHddMasterPassword;
  HddPasswordProtocol* protocol = drive->protocol;
  if (text.empty() || text.front() == 0) {
    return !EFI_ERROR(protocol->DisablePassword(protocol, master, drive->password));
  }
  DrivePassword password = ToDrivePassword(text);
  const EFI_STATUS result = protocol->SetPassword(protocol, master, password.data(), 0);
  Forget(password);
  return !EFI_ERROR(result);
}

void ReadHddSecurityState(std::span<uint8_t> variable, size_t index) {
  CurrentHddSecurityDrive = index;
  HddSecurityDriveRecord* drive = GetHddSecurityDrive(index);
  if (!drive || variable.size() < HddSecurityVariable::kUserPasswordOffset) return;

  HddSecurityVariable state{};
  std::memcpy(&state, variable.data(), std::min(variable.size(), sizeof state));
  const std::optional<uint16_t> status = ReadSecurityStatus(*drive->protocol);
  if (status) {
    state.supported = (*status & HDD_SECURITY_SUPPORTED) != 0;
    state.enabled = (*status & HDD_SECURITY_ENABLED) != 0;
    state.locked = (*status & HDD_SECURITY_LOCKED) != 0;
    state.frozen = (*status & HDD_SECURITY_FROZEN) != 0;
  }
  if (const std::optional<uint32_t> flags = ReadPasswordFlags(*drive->protocol)) {
    state.userPasswordSet = (*flags & HDD_PASSWORD_USER_SET) != 0;
    state.masterAllowed = (*flags & HDD_PASSWORD_MASTER_ALLOWED) != 0;
    state.masterShown = drive->locked || drive->unlockedWithMaster || !(*flags & HDD_PASSWORD_USER_SET);
    const std::optional<BoardItemControl> board =
        ReadVariableAs<BoardItemControl>({BoardItemControl::kName, BoardItemControl::kGuid});
    if (board && board->drivePasswords == 1) state.masterOffered = state.masterAllowed;
  }
  std::memcpy(variable.data(), &state, std::min(variable.size(), sizeof state));
  WipeMemory(&state, sizeof state);
}

uint16_t SaveHddSecurityVariable(size_t index) {
  std::optional<Bytes> stored = ReadVariable(kVariable);
  if (!stored || stored->size() < HddSecurityVariable::kUserPasswordOffset) return 0;
  ReadHddSecurityState(*stored, index);
  const HddSecurityDriveRecord* drive = GetHddSecurityDrive(index);
  if (drive) WriteVariable(kVariable, kVolatileBootOnly, *stored);
  Wipe(*stored);
  return drive ? drive->displayName : 0;
}

EFI_STATUS ApplyHddPasswordControl(const ControlRecord& control, std::optional<std::u16string_view> text) {
  if (control.variable != SETUP_VAR_HDD_SECURITY) return EFI_UNSUPPORTED;
  Bytes cached = SetupVarCacheCopy(SETUP_VAR_HDD_SECURITY);
  const std::optional<HddSecurityVariable> state = ReadAt<HddSecurityVariable>(cached);
  Wipe(cached);
  if (!state) return EFI_NOT_FOUND;
  if (state->enabled == 0) return EFI_UNSUPPORTED;
  const bool user = IsUserPasswordQuestion(control);
  if (!user && state->masterAllowed == 0) return EFI_UNSUPPORTED;
  if (!text) return EFI_SUCCESS;
  HddSecurityDriveRecord* drive = GetHddSecurityDrive(CurrentHddSecurityDrive);
  if (!drive || EFI_ERROR(VerifyHddPassword(*text, *drive, user))) return EFI_UNSUPPORTED;
  return EFI_SUCCESS;
}

EFI_STATUS SetHddPasswordControl(const ControlRecord& control, std::u16string_view text) {
  if (control.variable != SETUP_VAR_HDD_SECURITY) return EFI_UNSUPPORTED;
  if (!GetHddSecurityDrive(CurrentHddSecurityDrive)) return EFI_NOT_FOUND;
  return SetHddPassword(CurrentHddSecurityDrive, text, IsUserPasswordQuestion(control)) ? EFI_SUCCESS
                                                                                        : EFI_ACCESS_DENIED;
}

void HddSecurityBeforeBoot() {
  if (PreparedForBoot) return;
  for (EFI_HANDLE handle : LocateHandles<HddPasswordProtocol>()) {
    auto* protocol = HandleProtocol<HddPasswordProtocol>(handle);
    if (protocol && protocol->PreBoot && !EFI_ERROR(protocol->PreBoot(protocol))) PreparedForBoot = true;
  }
}

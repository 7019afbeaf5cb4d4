#include "post/boot/launch.h"

#include "engine/hooks/hooks.h"
#include "engine/strings/hii_strings.h"
#include "engine/util/system.h"
#include "generated/strings.h"
#include "platform/base/protocol.h"
#include "platform/base/scope.h"
#include "platform/base/status.h"
#include "platform/base/variable.h"
#include "platform/protocols/console_control.h"
#include "platform/protocols/post_signals.h"
#include "platform/uefi/driver_model.h"
#include "platform/uefi/firmware_volume.h"
#include "platform/uefi/storage.h"
#include "post/boot/bbs_priorities.h"
#include "post/boot/boot_menu.h"
#include "post/boot/boot_paths.h"
#include "post/boot/legacy_bios.h"
#include "post/flow/post_flow.h"
#include "post/flow/post_manager.h"
#include "post/policies/driver_health.h"
#include "post/screens/bgrt.h"
#include "post/screens/logo.h"
#include "post/screens/post_messages.h"
#include "post/screens/post_screen.h"
#include "post/security/hdd_security.h"
#include "post/security/password_lock.h"
#include "textui/input/application_tpl.h"
#include "textui/screen/console.h"

namespace {

// A shell expects a clean text screen with a cursor, whichever image has started it.
EFI_EVENT shellWatch[2] = {};

void StopWatchingForShell() {
  for (EFI_EVENT& event : shellWatch) {
    if (event) gBS->CloseEvent(std::exchange(event, nullptr));
  }
}

void ShellStartNotify(EFI_EVENT, void*) {
  constexpr size_t kShellTextMode = 3;
  StopWatchingForShell();
  EraseLogo();
  if (!gST->ConOut) return;
  gST->ConOut->ClearScreen(gST->ConOut);
  ShowCursor(true);
  gST->ConOut->SetMode(gST->ConOut, kShellTextMode);
}

void WatchShellStart() {
  constexpr EFI_GUID kShellProtocols[] = {"47C7B223-C42A-11D2-8E57-00A0C969723B"_guid,
                                          "6302D008-7F9B-4F30-87AC-60C9FEF5DA4E"_guid};
  StopWatchingForShell();
  for (size_t i = 0; i < std::size(shellWatch); ++i) {
    Event event;
    event.NotifyOnProtocol(kShellProtocols[i], ShellStartNotify);
    shellWatch[i] = event.Release();
  }
}

void ShowSecurityViolationBox() {
  constexpr uint16_t kButtons[] = {STR_OK};
  SelectTextMode();
  ClearScreen();
  uint8_t selection = 0;
  PostHotKey key;
  PostManager.DisplayMessageBoxEx(LoadDriverString(STR_SECURE_BOOT_VIOLATION).c_str(),
                                  LoadDriverString(STR_SECURE_BOOT_VIOLATION_TEXT).c_str(), nullptr,
                                  MESSAGE_BOX_COLOUR_CRITICAL, MESSAGE_BOX_CUSTOM, kButtons, std::size(kButtons),
                                  nullptr, 0, &selection, &key);
}

void ShowBootFailureSecurityBox(EFI_STATUS status) {
  if (status != EFI_SECURITY_VIOLATION && status != EFI_ACCESS_DENIED) return;
  // In this phase a message box puts the screen back when it closes.
  const ScopedValue phase(PostStatus, PostPhase::kGraphicalSetup);
  ShowSecurityViolationBox();
  ClearBootLogoDisplayedStatus();
}

EFI_STATUS LoadOrExplain(ByteView path, EFI_HANDLE& image) {
  const EFI_STATUS status = LoadBootImage(path, image);
  ShowBootFailureSecurityBox(status);
  return status;
}

// For a path that names a device rather than a file.
EFI_STATUS LoadDefaultLoader(ByteView path, EFI_HANDLE& image) {
  EFI_HANDLE volume = FindUsbBootFileSystem(path);
  if (!volume) {
    ByteView rest;
    volume = LocateHandleOnPath(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::kGuid, path, &rest);
    if (!volume || !DevicePathNodes(rest).empty()) return EFI_NOT_FOUND;
  }
  const Bytes loader = BuildFilePathDevicePath(volume, EFI_REMOVABLE_MEDIA_FILE_NAME);
  // A read makes the driver notice a medium that was changed.
  if (auto* blocks = HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(volume)) {
    Bytes block(blocks->Media->BlockSize);
    blocks->ReadBlocks(blocks, blocks->Media->MediaId, 0, block.size(), block.data());
  }
  return LoadOrExplain(loader, image);
}

EFI_STATUS LoadUefiOption(ByteView path, EFI_HANDLE& image) {
  const std::optional<Bytes> full = StartsWithHardDriveNode(path) ? ExpandHardDriveDevicePath(path) : CopyOf(path);
  if (!full) return EFI_NOT_FOUND;
  EFI_STATUS status = LoadOrExplain(*full, image);
  if (EFI_ERROR(status) && !EFI_ERROR(RepairBootDeviceDriverHealth(AsDevicePath(*full)))) {
    status = LoadOrExplain(*full, image);
  }
  if (!EFI_ERROR(status)) return status;
  // A path that names a file, whose file did not load, has no default loader: the caller hears why the file did not.
  const EFI_STATUS fallback = LoadDefaultLoader(*full, image);
  return fallback == EFI_NOT_FOUND ? status : fallback;
}

void PrepareUefiBoot() {
  HookBeforeUefiBoot();
  if (LogoResolution.width && LogoResolution.height && LogoResolution != GetScreenResolution()) {
    SetClosestGraphicsMode(LogoResolution);
  }
  // The display may have changed its mode here or in a hook.
  LayOutConsoleForImage();
  SignalProtocolGuid(BOOT_IMAGE_START_SIGNAL_GUID);
  WatchShellStart();
}

void PrepareLegacyBoot() {
  HookBeforeLegacyBoot();
  RemoveBgrtTable();
}

EFI_STATUS LaunchUefiOption(ByteView path, std::span<uint8_t> loadOptions, bool report) {
  const auto reportError = [report](uint32_t code) {
    if (report) SendStatusCode(EFI_ERROR_CODE | EFI_ERROR_MAJOR, code);
  };
  const ScopedApplicationTpl tpl;
  EFI_HANDLE image = nullptr;
  EFI_STATUS status = LoadUefiOption(path, image);
  if (EFI_ERROR(status)) {
    reportError(kStatusCodeBootLoadFailed);
    return status;
  }

  ShowCursor(false);
  if (auto* loaded = HandleProtocol<EFI_LOADED_IMAGE_PROTOCOL>(image)) {
    loaded->LoadOptions = loadOptions.empty() ? nullptr : loadOptions.data();
    loaded->LoadOptionsSize = static_cast<uint32_t>(loadOptions.size());
  }
  PrepareUefiBoot();
  status = gBS->StartImage(image, nullptr, nullptr);

  StopWatchingForShell();
  HookAfterUefiBoot();
  SignalProtocolGuid(BOOT_ATTEMPT_END_SIGNAL_GUID);
  EraseLogo();
  if (EFI_ERROR(status)) {
    reportError(kStatusCodeBootStartFailed);
    ClearConsole(kWhiteOnBlack);
    PostCursorColumn = 0;
    PostCursorRow = std::max(PostCursorRow, ScreenRows - 1);
  }
  return status;
}

EFI_STATUS LaunchLegacyOption(const EFI_DEVICE_PATH_PROTOCOL* path) {
  EFI_CONSOLE_CONTROL_SCREEN_MODE mode = EfiConsoleControlScreenText;
  if (ConsoleControl) ConsoleControl->GetMode(ConsoleControl, &mode, nullptr, nullptr);
  if (mode != EfiConsoleControlScreenText) {
    SwitchConsoleToText();
    ClearBootLogoDisplayedStatus();
  }
  PrepareLegacyBoot();
  EFI_LEGACY_BIOS_PROTOCOL* bios = LocateLegacyBios();
  const EFI_STATUS status = bios ? bios->LegacyBoot(bios, path, 0, nullptr) : EFI_NOT_FOUND;
  if (status == EFI_SECURITY_VIOLATION) ShowSecurityViolationBox();
  HookAfterLegacyBoot();
  return status;
}

EFI_STATUS LaunchFastBoot(const EFI_DEVICE_PATH_PROTOCOL* path) {
  if (IsLegacyDevicePath(path)) {
    PrepareLegacyBoot();
  } else {
    PrepareUefiBoot();
  }
  auto* launcher = LocateProtocol<AlternateBootLauncherProtocol>();
  return launcher ? launcher->Launch() : EFI_UNSUPPORTED;
}

// Takes a copy, because the image may make us scan the options again.
EFI_STATUS LaunchAsBootCurrent(BootOptionRecord option) {
  constexpr VariableId kBootCurrent{u"BootCurrent", EFI_GLOBAL_VARIABLE};
  WriteVariableAs(kBootCurrent, kVolatileRuntime, option.number);
  const EFI_STATUS status = LaunchBootOption(option.Path(), option.optionalData, true);
  DeleteVariable(kBootCurrent);
  return status;
}

// A launch may connect or remove devices, so the volumes are listed anew for each try. A file that one volume holds and
// that did not start is what the caller hears of, not the volumes after it that do not hold the file.
EFI_STATUS LaunchOnEachVolume(const EFI_GUID& protocol, ByteView file) {
  EFI_STATUS status = EFI_NOT_FOUND;
  EFI_STATUS failure = EFI_NOT_FOUND;
  for (size_t index = 0; EFI_ERROR(status); ++index) {
    const std::vector<EFI_HANDLE> volumes = LocateHandles(protocol);
    if (index >= volumes.size()) return failure;
    const ByteView volume = DevicePathOfHandle(volumes[index]);
    if (volume.empty()) continue;
    status = LaunchBootOption(AsDevicePath(JoinDevicePaths(volume, file)), {}, false);
    failure = MoreTellingFailure(failure, status);
  }
  return status;
}

}  // namespace

void LayOutConsoleForImage() {
  if (!ConsoleModeIsStale()) return;
  SelectTextMode();
  ShowCursor(false);
}

EFI_STATUS LaunchBootOption(const EFI_DEVICE_PATH_PROTOCOL* path, std::span<uint8_t> loadOptions, bool report) {
  // Whatever starts from here on was not brought by the firmware.
  LockPasswordRecord();
  const PostPhase earlier = std::exchange(PostStatus, PostPhase::kBooting);
  ScopeExit restorePhase([earlier] { PostStatus = earlier; });
  RETURN_IF_ERROR(SignalEventGroup(EFI_EVENT_GROUP_READY_TO_BOOT));
  SendStatusCode(EFI_PROGRESS_CODE, kStatusCodeLoadingBootOption);
  HddSecurityBeforeBoot();

  EFI_STATUS status = EFI_SUCCESS;
  if (CurrentBootFlow == BootFlowCode::kFastBoot) {
    restorePhase.Cancel();
    status = LaunchFastBoot(path);
  } else {
    SetTextLayout(kWideLayout);
    if (!IsLegacyDevicePath(path)) return LaunchUefiOption(DevicePathBytes(path), loadOptions, report);
    status = LaunchLegacyOption(path);
    PostStatus = earlier;
  }
  SignalProtocolGuid(BOOT_ATTEMPT_END_SIGNAL_GUID);
  return status;
}

EFI_STATUS MoreTellingFailure(EFI_STATUS known, EFI_STATUS next) {
  const auto rank = [](EFI_STATUS status) {
    if (IsRefusedImage(status)) return 2;
    return status == EFI_NOT_FOUND ? 0 : 1;
  };
  return rank(next) > rank(known) ? next : known;
}

EFI_STATUS BootOptionByNumber(uint16_t number, std::span<const uint16_t> rest) {
  const BootOptionRecord* option = FindBootOption(number);
  if (!option) return EFI_NOT_FOUND;
  if (CurrentBootFlow != BootFlowCode::kFastBoot) SetBbsPrioritiesForOption(*option, rest);
  return LaunchAsBootCurrent(*option);
}

EFI_STATUS BootMenuEntryLaunch(size_t entry) {
  HookBeforeBootSelected();
  if (BootOptionTable.boot.empty()) return EFI_NOT_FOUND;
  const std::optional<BootMenuTarget> target = FindBootMenuEntry(entry);
  if (!target) return EFI_OUT_OF_RESOURCES;
  if (target->option->IsLegacyGroup() && EFI_ERROR(SetBbsPriorityForDevice(*target->option, target->device))) {
    return EFI_UNSUPPORTED;
  }

  const BootOptionRecord option = *target->option;
  EFI_HANDLE marker = nullptr;
  InstallProtocol<void>(marker, nullptr, BOOT_SELECTED_PROTOCOL_GUID);
  const EFI_STATUS status = LaunchAsBootCurrent(option);
  if (marker) UninstallProtocol<void>(marker, nullptr, BOOT_SELECTED_PROTOCOL_GUID);
  return status;
}

EFI_STATUS BootFirmwareVolumeFile(const EFI_GUID& file) {
  return LaunchOnEachVolume(EFI_FIRMWARE_VOLUME2_PROTOCOL::kGuid,
                            MakeNode(MEDIA_FW_VOL_FILEPATH_DEVICE_PATH{{}, file}));
}

EFI_STATUS BootFilePathOnAnyFileSystem(std::u16string_view path) {
  return LaunchOnEachVolume(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::kGuid, BuildFilePathDevicePath(nullptr, path));
}

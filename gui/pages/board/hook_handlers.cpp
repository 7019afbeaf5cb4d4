#include "gui/pages/board/hook_handlers.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/setup/setup_data.h"
#include "engine/vars/cache.h"
#include "platform/base/protocol.h"
#include "platform/base/variable.h"
#include "platform/hardware/hardware.h"
#include "platform/protocols/board_item_control.h"
#include "platform/protocols/logos.h"
#include "platform/protocols/reset_request.h"
#include "platform/uefi/services.h"
#include "post/boot/boot_options.h"
#include "post/boot/legacy_bios.h"
#include "post/screens/logo.h"

namespace {

constexpr size_t kBmpHeaderSize = 54;

constexpr uint8_t kExtendedCmosIndex = 0x72;
constexpr uint8_t kExtendedCmosData = 0x73;
constexpr uint8_t kCmosBoardFlags = 0x84;
constexpr uint8_t kCmosKeepSettingsFlag = 1 << 1;

constexpr char16_t kAmdSetupName[] = u"AmdSetup";
constexpr size_t kAmdSetupSize = 1553;
constexpr uint32_t kSignatureMask = 0xFFF0F00;
constexpr uint32_t kPackageType = 2;

// The processor's settings, kept for the board's own code while setup runs.
std::vector<uint8_t> AmdSetupCopy;

bool IsProcessor(uint32_t signature) {
  const CpuidResult id = Cpuid(kCpuidExtendedSignature);
  return (id.eax & kSignatureMask) == signature && (id.ebx >> 28) == kPackageType;
}

// The processor's driver publishes the variable; its vendor GUID is known from the forms that use it.
std::optional<uint32_t> FindAmdSetup() {
  const auto variable = std::ranges::find(SetupVariableList, kAmdSetupName, &SetupVariableRecord::name);
  if (variable == SetupVariableList.end()) return std::nullopt;
  return static_cast<uint32_t>(variable - SetupVariableList.begin());
}

void CacheAmdSetupIf(uint32_t signature) {
  if (!IsProcessor(signature)) return;
  if (const std::optional<uint32_t> index = FindAmdSetup()) AmdSetupCopy = SetupVarCacheCopy(*index);
}

}  // namespace

EFI_STATUS ApplyPendingResetRequest() {
  auto* request = LocateProtocol<ResetRequestProtocol>();
  if (!request) return EFI_NOT_FOUND;
  if (request->pending == 0) return EFI_SUCCESS;
  request->pending = 0;
  const auto type = request->resetType == 0 ? EfiResetCold : static_cast<EFI_RESET_TYPE>(request->resetType);
  gRT->ResetSystem(type, EFI_SUCCESS, 0, nullptr);
  for (;;) {
  }
}

// The logo code draws the board's picture on very large screens; unless the board keeps it, it is covered again by
// a black area of its own size.
void BlankUhdBoardImage() {
  if (!IsLargeScreen()) return;
  const auto board = ReadVariableAs<BoardItemControl>({BoardItemControl::kName, BoardItemControl::kGuid});
  // The byte that shows the setup prompt also keeps the large-screen picture.
  if (!board || board->setupPrompt != 0) return;
  std::vector<uint8_t> image = ReadFirmwareFileRawSection(kLargeScreenLogoFile);
  if (image.size() <= kBmpHeaderSize) return;
  std::fill(image.begin() + kBmpHeaderSize, image.end(), 0);
  DisplayLargeScreenImage(image);
}

// A legacy boot came back: the other devices of its group get their turn.
void RelaunchLegacyBootCurrent() {
  auto* bios = LocateLegacyBios();
  if (!bios || !GetBbsInfo()) return;
  const auto current = ReadVariableAs<uint16_t>({u"BootCurrent", EFI_GLOBAL_VARIABLE});
  if (!current) return;
  const BootOptionRecord* option = FindBootOption(*current);
  if (!option || !option->IsLegacyGroup() || option->legacyDevices.size() < 2) return;
  for (size_t turn = 1; turn < option->legacyDevices.size(); ++turn) {
    bios = LocateLegacyBios();
    if (!bios) return;
    bios->LegacyBoot(bios, option->Path(), 0, nullptr);
  }
}

void CacheAmdSetupIfCpu800F00() { CacheAmdSetupIf(0x800F00); }
void CacheAmdSetupIfCpu810F00() { CacheAmdSetupIf(0x810F00); }
void CacheAmdSetupIfCpu870F00() { CacheAmdSetupIf(0x870F00); }

void ClearCmosFlagBeforeReset() {
  IoWrite8(kExtendedCmosIndex, kCmosBoardFlags);
  const uint8_t flags = IoRead8(kExtendedCmosData);
  IoWrite8(kExtendedCmosData, flags & ~kCmosKeepSettingsFlag);
}

void ReadAmdSetupBeforeReset() {
  const std::optional<uint32_t> index = FindAmdSetup();
  if (!IsProcessor(0x870F00) || !index) return;
  std::optional<Bytes> stored = ReadVariable({kAmdSetupName, SetupVariableList[*index].guid});
  if (stored && stored->size() == kAmdSetupSize) AmdSetupCopy = std::move(*stored);
}

#include "board/flash_chip.h"

#include "platform/base/device_path.h"
#include "platform/base/protocol.h"

namespace board {
namespace {

// tools/emulator/board.py plugs it in here.
constexpr uint8_t kFlashSlot = 0x1E;

}  // namespace

bool IsOnFlashChip(ByteView devicePath) {
  const std::optional<PCI_DEVICE_PATH> slot = FindNode<PCI_DEVICE_PATH>(devicePath);
  return slot && slot->Device == kFlashSlot;
}

EFI_BLOCK_IO_PROTOCOL* OpenFlashChip() {
  for (EFI_HANDLE handle : LocateHandles<EFI_DEVICE_PATH_PROTOCOL>()) {
    if (!IsOnFlashChip(DevicePathOfHandle(handle))) continue;
    gBS->ConnectController(handle, nullptr, nullptr, true);
    if (auto* chip = HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(handle)) return chip;
  }
  return nullptr;
}

FlashLayout LayoutOf(const EFI_BLOCK_IO_MEDIA& media) {
  const uint64_t blocks = media.LastBlock + 1;
  const uint64_t half = blocks / 2 * media.BlockSize;
  return {.main = {0, half}, .recovery = {half, blocks * media.BlockSize - half}};
}

}  // namespace board

#include "post/screens/bgrt.h"

#include <numeric>

#include "platform/base/pool.h"
#include "platform/base/protocol.h"
#include "post/screens/graphics.h"

namespace {

struct [[gnu::packed]] LogoBmpHeader {
  char signature[2] = {'B', 'M'};
  uint32_t fileSize = 0;
  uint32_t reserved = 0;
  uint32_t pixelOffset = 54;
  uint32_t infoSize = 40;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t planes = 1;
  uint16_t bitsPerPixel = 24;
  uint32_t compression = 0;
  uint32_t imageSize = 0;
  uint32_t unused[4] = {};
};
static_assert(sizeof(LogoBmpHeader) == 54);

EFI_ACPI_BOOT_GRAPHICS_RESOURCE_TABLE installedTable;

// In pool memory, which the operating system reads after we are gone.
PoolPtr<uint8_t> CaptureLogoAsBmp(const gfx::Rect& area) {
  constexpr size_t kBytesPerPixel = 3;
  constexpr size_t kSmallestBuffer = 0x400000;
  const std::optional<gfx::Bitmap> logo = ReadScreenArea(area);
  if (!logo) return {};

  const size_t rowSize = AlignUp(logo->Width() * kBytesPerPixel, sizeof(uint32_t));
  LogoBmpHeader header{.width = logo->Width(), .height = logo->Height()};
  header.imageSize = static_cast<uint32_t>(rowSize * logo->Height());
  header.fileSize = sizeof header + header.imageSize;
  PoolPtr<uint8_t> file(static_cast<uint8_t*>(PoolAllocZeroed(std::max(size_t{header.fileSize}, kSmallestBuffer))));
  if (!file) return file;

  uint8_t* row = std::ranges::copy(BytesOf(header), file.get()).out;
  for (int32_t y = logo->Height(); y-- > 0; row += rowSize) {
    for (int32_t x = 0; x < logo->Width(); ++x)
      StoreUnsigned({row + x * kBytesPerPixel, kBytesPerPixel}, logo->Row(y)[x]);
  }
  return file;
}

void UpdateChecksum(EFI_ACPI_BOOT_GRAPHICS_RESOURCE_TABLE& table) {
  const ByteView bytes = BytesOf(table);
  table.Header.Checksum -= static_cast<uint8_t>(std::accumulate(bytes.begin(), bytes.end(), 0));
}

EFI_ACPI_BOOT_GRAPHICS_RESOURCE_TABLE BuildBgrtTable(const uint8_t* bmp, const gfx::Rect& area, bool displayed) {
  EFI_ACPI_BOOT_GRAPHICS_RESOURCE_TABLE table{
      .Header = {.Signature = {'B', 'G', 'R', 'T'},
                 .Length = sizeof table,
                 .Revision = 1,
                 .OemId = {'T', 'O', 'R', 'V', 'A', 'K'},
                 .OemTableId = {'K', ' ', 'W', ' ', 'O', ' '},
                 .OemRevision = 0x01072009,
                 .CreatorId = {'K', 'W', 'O', ' '},
                 .CreatorRevision = 0x00010013},
      .Version = 1,
      .Status = displayed,
      .ImageAddress = reinterpret_cast<uintptr_t>(bmp),
      .ImageOffsetX = static_cast<uint32_t>(area.left),
      .ImageOffsetY = static_cast<uint32_t>(area.top),
  };
  UpdateChecksum(table);
  return table;
}

// The protocol, when the table was there and is gone now.
EFI_ACPI_TABLE_PROTOCOL* WithdrawTable() {
  auto* acpi = BgrtTable ? LocateProtocol<EFI_ACPI_TABLE_PROTOCOL>() : nullptr;
  return acpi && !EFI_ERROR(acpi->UninstallAcpiTable(acpi, BgrtTableKey)) ? acpi : nullptr;
}

}  // namespace

void InstallBgrtTable(const gfx::Rect& area, bool displayed) {
  auto* acpi = LocateProtocol<EFI_ACPI_TABLE_PROTOCOL>();
  PoolPtr<uint8_t> bmp = acpi ? CaptureLogoAsBmp(area) : nullptr;
  if (!bmp) return;
  const EFI_ACPI_BOOT_GRAPHICS_RESOURCE_TABLE table = BuildBgrtTable(bmp.get(), area, displayed);
  size_t key = 0;
  if (EFI_ERROR(acpi->InstallAcpiTable(acpi, &table, sizeof table, &key))) return;

  // The logo is drawn a second time where there is no console control, and the system may have only one table.
  RemoveBgrtTable();
  bmp.release();
  installedTable = table;
  BgrtTable = &installedTable;
  BgrtTableKey = key;
}

void ClearBootLogoDisplayedStatus() {
  if (!BgrtTable) return;
  BgrtTable->Status = 0;
  UpdateChecksum(*BgrtTable);
  if (auto* acpi = WithdrawTable()) acpi->InstallAcpiTable(acpi, BgrtTable, sizeof *BgrtTable, &BgrtTableKey);
}

void RemoveBgrtTable() {
  if (!WithdrawTable()) return;
  gBS->FreePool(reinterpret_cast<void*>(BgrtTable->ImageAddress));
  BgrtTable = nullptr;
}

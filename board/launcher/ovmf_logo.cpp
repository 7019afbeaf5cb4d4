#include "board/launcher/ovmf_logo.h"

#include <string_view>

#include "platform/base/protocol.h"
#include "platform/uefi/acpi.h"
#include "platform/uefi/console.h"

namespace board {

void RemoveOvmfLogo() {
  gST->ConOut->ClearScreen(gST->ConOut);

  auto* list = LocateProtocol<EFI_ACPI_SDT_PROTOCOL>();
  auto* tables = LocateProtocol<EFI_ACPI_TABLE_PROTOCOL>();
  if (!list || !tables) return;
  EFI_ACPI_DESCRIPTION_HEADER* table;
  uint32_t version;
  size_t key;
  for (size_t index = 0; list->GetAcpiTable(index, &table, &version, &key) == EFI_SUCCESS; ++index) {
    if (std::string_view(table->Signature, sizeof table->Signature) != "BGRT") continue;
    tables->UninstallAcpiTable(tables, key);
    return;
  }
}

}  // namespace board

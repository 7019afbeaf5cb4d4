#include "platform/base/protocol.h"

#include "platform/base/pool.h"

namespace {

std::vector<EFI_HANDLE> SearchHandles(EFI_LOCATE_SEARCH_TYPE type, const EFI_GUID* guid) {
  size_t count = 0;
  PoolPtr<EFI_HANDLE> handles;
  if (EFI_ERROR(gBS->LocateHandleBuffer(type, guid, nullptr, &count, handles.Out()))) return {};
  return ReadArray<EFI_HANDLE>(ViewBytes(handles.get(), count * sizeof(EFI_HANDLE)));
}

}  // namespace

std::vector<EFI_HANDLE> LocateHandles(const EFI_GUID& guid) { return SearchHandles(ByProtocol, &guid); }

std::vector<EFI_HANDLE> LocateAllHandles() { return SearchHandles(AllHandles, nullptr); }

void SignalProtocolGuid(const EFI_GUID& guid) {
  EFI_HANDLE handle = nullptr;
  if (!EFI_ERROR(InstallProtocol<void>(handle, nullptr, guid))) UninstallProtocol<void>(handle, nullptr, guid);
}

void* FindConfigurationTable(const EFI_GUID& guid) {
  for (const EFI_CONFIGURATION_TABLE& table : std::span(gST->ConfigurationTable, gST->NumberOfTableEntries)) {
    if (table.VendorGuid == guid) return table.VendorTable;
  }
  return nullptr;
}

// Typed access to the handle database. A protocol's type names its GUID as `kGuid`.
#pragma once

#include <vector>

#include "platform/uefi/services.h"

// The first instance in the system, or null.
template <typename Protocol>
Protocol* LocateProtocol(const EFI_GUID& guid = Protocol::kGuid) {
  void* instance = nullptr;
  return EFI_ERROR(gBS->LocateProtocol(&guid, nullptr, &instance)) ? nullptr : static_cast<Protocol*>(instance);
}

// The instance on `handle`, or null.
template <typename Protocol>
Protocol* HandleProtocol(EFI_HANDLE handle, const EFI_GUID& guid = Protocol::kGuid) {
  void* instance = nullptr;
  if (!handle || EFI_ERROR(gBS->HandleProtocol(handle, &guid, &instance))) return nullptr;
  return static_cast<Protocol*>(instance);
}

std::vector<EFI_HANDLE> LocateHandles(const EFI_GUID& guid);
std::vector<EFI_HANDLE> LocateAllHandles();

template <typename Protocol>
std::vector<EFI_HANDLE> LocateHandles() {
  return LocateHandles(Protocol::kGuid);
}

// A null `handle` receives a new one.
template <typename Protocol>
EFI_STATUS InstallProtocol(EFI_HANDLE& handle, const Protocol* instance, const EFI_GUID& guid = Protocol::kGuid) {
  return gBS->InstallProtocolInterface(&handle, &guid, EFI_NATIVE_INTERFACE, const_cast<Protocol*>(instance));
}

// On a handle of its own.
template <typename Protocol>
EFI_STATUS InstallProtocol(const Protocol* instance) {
  EFI_HANDLE handle = nullptr;
  return InstallProtocol(handle, instance);
}

template <typename Protocol>
EFI_STATUS UninstallProtocol(EFI_HANDLE handle, const Protocol* instance, const EFI_GUID& guid = Protocol::kGuid) {
  return gBS->UninstallProtocolInterface(handle, &guid, const_cast<Protocol*>(instance));
}

// Notifies whoever listens for `guid`, by installing it on a new handle and taking it away again.
void SignalProtocolGuid(const EFI_GUID& guid);

void* FindConfigurationTable(const EFI_GUID& guid);

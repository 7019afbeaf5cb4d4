#include "engine/util/system.h"

#include <span>

#include "platform/base/pool.h"
#include "platform/uefi/driver_model.h"
#include "platform/uefi/storage.h"

namespace {

std::optional<std::u16string> AskDriverForName(EFI_HANDLE driver, EFI_HANDLE controller, EFI_HANDLE child) {
  const char16_t* name = nullptr;
  const auto ask = [&](EFI_COMPONENT_NAME2_PROTOCOL* names, const char* language) {
    return names && !EFI_ERROR(names->GetControllerName(names, controller, child, language, &name)) && name;
  };
  auto* names = HandleProtocol<EFI_COMPONENT_NAME2_PROTOCOL>(driver);
  if (ask(names, "en-US") || ask(names, "en") || ask(HandleProtocol<EFI_COMPONENT_NAME_PROTOCOL>(driver), "eng")) {
    return name;
  }
  return std::nullopt;
}

}  // namespace

EFI_STATUS SendStatusCode(uint32_t type, uint32_t value) {
  const auto* reporter = LocateProtocol<EFI_STATUS_CODE_RUNTIME_PROTOCOL>();
  return reporter ? reporter->ReportStatusCode(type, value, 0, nullptr, nullptr) : EFI_NOT_FOUND;
}

EFI_UNICODE_COLLATION2_PROTOCOL* LocateUnicodeCollation() {
  auto* collation = LocateProtocol<EFI_UNICODE_COLLATION2_PROTOCOL>();
  return collation ? collation : LocateProtocol<EFI_UNICODE_COLLATION_PROTOCOL>();
}

std::optional<std::u16string> LookupControllerName(EFI_HANDLE controller, EFI_HANDLE child) {
  PoolPtr<EFI_GUID*> protocols;
  size_t protocolCount = 0;
  if (EFI_ERROR(gBS->ProtocolsPerHandle(controller, protocols.Out(), &protocolCount))) return std::nullopt;

  const uint32_t wanted = child ? EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER : EFI_OPEN_PROTOCOL_BY_DRIVER;
  for (const EFI_GUID* protocol : std::span(protocols.get(), protocolCount)) {
    // Its users are file systems, which would name themselves instead of the device.
    if (*protocol == EFI_DISK_IO_PROTOCOL::kGuid) continue;
    PoolPtr<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY> users;
    size_t userCount = 0;
    if (EFI_ERROR(gBS->OpenProtocolInformation(controller, protocol, users.Out(), &userCount))) continue;
    for (const auto& user : std::span(users.get(), userCount)) {
      if (user.Attributes != wanted || (child && user.ControllerHandle != child)) continue;
      if (auto name = AskDriverForName(user.AgentHandle, controller, child)) return name;
    }
  }
  return std::nullopt;
}

// Drive passwords, which the flow and the password questions already call, until they are written.
// GAP: these definitions go when drive security lands.
#include "post/security/hdd_security.h"

void OnHddSecurityInstalled(EFI_EVENT, void*) {}
void HddSecurityBeforeBoot() {}
void ReadHddSecurityState(std::span<uint8_t>, size_t) {}
uint16_t SaveHddSecurityVariable(size_t) { return 0; }
EFI_STATUS ApplyHddPasswordControl(const ControlRecord&, std::optional<std::u16string_view>) { return EFI_UNSUPPORTED; }
EFI_STATUS SetHddPasswordControl(const ControlRecord&, std::u16string_view) { return EFI_UNSUPPORTED; }

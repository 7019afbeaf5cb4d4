// Boot-time policies and driver health that the flow already calls, until they are written.
// GAP: each definition here goes when its policy lands.
#include "post/policies/driver_health.h"
#include "post/policies/hook_handlers.h"

void SignalConsoleInReady() {}
void RunBoardPostPoll() {}
void NotifyOsLoaderPolicyAtSetup() {}
void ClearLegacyRsdpCopy() {}
EFI_STATUS CopyTablesToLegacyRegion() { return EFI_SUCCESS; }
void NotifyBootPolicyBeforeBoot() {}
void LaunchOsLoaderFromDisk() {}
void NotifyBootPolicyAfterBoot() {}
void PrepareCsmPolicy() {}
EFI_STATUS IncrementSetupUpdateCount() { return EFI_SUCCESS; }
EFI_STATUS UpdateSecureVarPresent() { return EFI_SUCCESS; }
void ApplyTpmPolicyAfterDefaults() {}
void DisableDriveSettingsPreservation() {}

std::optional<std::u16string> GetDriverHealthDriverText(size_t) { return std::nullopt; }
std::optional<std::u16string> GetDriverHealthControllerText(size_t) { return std::nullopt; }
EFI_STATUS CountDriverHealthControllers(size_t) { return EFI_NOT_FOUND; }
void RepairDriverHealthController(const ControlRecord&, size_t) {}
EFI_STATUS RepairBootDeviceDriverHealth(const EFI_DEVICE_PATH_PROTOCOL*) { return EFI_SUCCESS; }

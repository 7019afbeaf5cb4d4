// The storage behind the board's forms.
#pragma once

#include "platform/uefi/hii.h"

namespace board {

// Publishes "StdDefaults", and gives every variable that is missing or cut short its defaults.
EFI_STATUS PrepareStores();

// The count behind the list of drivers that report on their health.
void PublishHealthDriverCount();

// For the stores that setup reaches through configuration strings instead of the variable services.
EFI_STATUS ExtractConfig(const EFI_HII_CONFIG_ACCESS_PROTOCOL* self, const char16_t* request, const char16_t** progress,
                         char16_t** results);
EFI_STATUS RouteConfig(const EFI_HII_CONFIG_ACCESS_PROTOCOL* self, const char16_t* configuration,
                       const char16_t** progress);

}  // namespace board

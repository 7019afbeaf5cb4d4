// Between the stored boot, driver and legacy device orders and the form in which setup edits them, where a disabled
// entry is a placeholder instead of an inactive option. `index` names one of the three setup variables.
#pragma once

#include <cstdint>

#include "platform/base/bytes.h"
#include "platform/uefi/types.h"

void MarkDisabledOrderEntries(uint32_t index, Bytes& order);

// Stores the order, and with it which options or devices are active. A failed write does not stop the others.
EFI_STATUS SaveOrder(uint32_t index, Bytes& cached);

// Names for status codes, and the early return that most firmware calls want.
#pragma once

#include "platform/uefi/types.h"

// "EFI_NOT_FOUND" and the like; null for a status without a name.
const char* EfiStatusName(EFI_STATUS status);

#define RETURN_IF_ERROR(expression)                       \
  do {                                                    \
    const EFI_STATUS returnedStatus = (expression);       \
    if (EFI_ERROR(returnedStatus)) return returnedStatus; \
  } while (false)

// The secure-boot keys as setup shows them: whether each is there, is the default, or holds a certificate we know.
#pragma once

#include "platform/base/bytes.h"
#include "platform/uefi/types.h"

// Sums up the secure-boot keys in "SecureVarPresent", and tells the browser.
EFI_STATUS UpdateSecureVarPresent();

// EFI_SUCCESS for a run of sound signature lists of the accepted types; `count` receives how many signatures they hold.
EFI_STATUS ValidateSignatureLists(ByteView lists, uint64_t* count);

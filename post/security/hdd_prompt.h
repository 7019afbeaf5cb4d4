// The power-on prompt for the password of a locked ATA drive: the user's password, then the master password where
// the drive allows it, with a limit on the attempts of both.
#pragma once

#include <cstdint>

#include "platform/protocols/hdd_password.h"

// `name` is the drive's name as one of the driver's strings. The drive is unlocked when one of the passwords is right.
void UnlockHddsAtPost(uint16_t name, HddSecurityDriveRecord& drive);

// Whether a firmware volume is whole, as the launcher and the flash driver need to know before they rely on one.
#pragma once

#include "platform/base/bytes.h"

namespace board {

// Whether `bytes` begin with a firmware volume whose header and files all have the checksums that they claim, and
// with erased flash after its last file. A write that stopped part way leaves a volume that fails this, and so does a
// flipped bit.
bool IsWholeVolume(ByteView bytes);

}  // namespace board

// The firmware image that a flash-update boot was handed. The earlier boot phase leaves it in a capsule block, maybe
// wrapped in a capsule of the board's own update GUID.
#pragma once

#include <optional>

#include "platform/base/bytes.h"

// The first capsule that holds a whole firmware capsule file, from its header on; nothing when none does.
std::optional<ByteView> FindFlashUpdateCapsule();

// What there is to boot from.
#pragma once

#include <string>
#include <vector>

#include "platform/base/bytes.h"

namespace board {

struct BootDevice {
  std::u16string description;
  Bytes path;
};

// Every default loader on a disk or stick, and after them every disk or stick that has none.
std::vector<BootDevice> FindBootDevices();

}  // namespace board

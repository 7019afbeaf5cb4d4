// Debug text, sent through the firmware's status-code channel.
#pragma once

#include "platform/base/format.h"

void DebugWrite(std::string text);

// Formats like Format(). Lines end with the format's own "\n".
template <typename... Arguments>
void DebugPrint(std::string_view format, const Arguments&... arguments) {
  DebugWrite(Format(format, arguments...));
}

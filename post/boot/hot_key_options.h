// The Key#### variables: keys that boot an option.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/protocols/post_manager.h"

struct KeyOptionRecord {
  PostHotKey key;
  uint16_t option = 0;
  uint32_t crc = 0;  // of the Boot#### value that the key was made for
};

extern std::vector<KeyOptionRecord> HotKeyOptionTable;

// Nothing for a value that is too short for its keys.
std::optional<KeyOptionRecord> ParseKeyOption(ByteView value);

// Adds the key unless its boot option has changed or gone.
void AddHotKeyOption(const std::u16string& name);

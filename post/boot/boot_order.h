// "BootOrder" and "DriverOrder": rebuilding them at power-on, and editing their cached copies in setup.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/uefi/types.h"

using OptionOrder = std::vector<uint16_t>;

// An odd byte at the end is dropped.
OptionOrder DecodeOrder(std::span<const uint8_t> value);
std::vector<uint8_t> EncodeOrder(std::span<const uint16_t> order);

// The stored "BootOrder".
OptionOrder ReadBootOrder();
EFI_STATUS WriteBootOrder(std::span<const uint16_t> order);

// Active options keep their order, new ones follow, and inactive ones come last.
void RebuildBootOrder();
void RebuildDriverOrder();

// Gives a position a new value, and moves the other entries so that none is there twice and disabled ones come last.
// False for a position outside the order.
bool MoveOrderEntry(std::span<uint16_t> order, size_t position, uint16_t value, uint16_t disabled);

// The whole cached variable after the question at a byte offset has got a new value. Nothing for an offset outside it.
std::optional<std::vector<uint8_t>> SetBootOrderEntry(uint16_t value, size_t offset);
std::optional<std::vector<uint8_t>> SetDriverOrderEntry(uint16_t value, size_t offset);

// Takes the option out of the cache and the cached order, and says so in a message box. Its variable stays.
EFI_STATUS DeleteBootOption(uint16_t number);
EFI_STATUS DeleteDriverOption(uint16_t number);

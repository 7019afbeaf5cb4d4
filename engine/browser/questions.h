// The value, options and defaults of a single question.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ifr/accessors.h"
#include "engine/setup/setup_data.h"

// Where the value lies in the control's variable. It takes the control, not its opcode, because a name/value variable
// holds nothing but this one value.
size_t IfrGetStorageOffset(const ControlRecord& control);
// IfrGetStorageWidth, and for an ordered list the bytes of all its containers.
size_t GetControlStorageWidth(const ControlRecord& control);
// By kind: 2 for a text, MaxContainers for an ordered list, else the storage width.
size_t GetControlValueWidth(const ControlRecord& control);

// The question's value in the CurrentValueCache, by SetupVarCacheRead and SetupVarCacheWrite. Writes are cut or padded
// with zeros to the storage width.
uint64_t GetControlNumber(const ControlRecord& control);
std::u16string GetControlString(const ControlRecord& control);
std::vector<uint8_t> GetControlBytes(const ControlRecord& control);
EFI_STATUS SetControlNumber(const ControlRecord& control, uint64_t value);
EFI_STATUS SetControlString(const ControlRecord& control, std::u16string_view text);
EFI_STATUS SetControlBytes(const ControlRecord& control, std::span<const uint8_t> value);

struct ControlOption {
  uint16_t token = 0;
  uint64_t value = 0;
};

struct ControlOptionList {
  EFI_HII_HANDLE handle = nullptr;  // of the tokens
  std::vector<ControlOption> options;
};

// The options of a one-of or ordered list that are not suppressed; "Disabled" and "Enabled" for a checkbox.
ControlOptionList GetControlOptionList(const ControlRecord& control);
// The element type as its size in bytes, which is all that the type says, from the first visible option.
size_t GetOrderedListElementType(const ControlRecord& control);

// From and to the question's variable, the real-time clock or the wakeup timer, as its opcode says.
EFI_STATUS GetDateTimeControlValue(const ControlRecord& control, EFI_TIME& time);
EFI_STATUS SetDateTimeControlValue(const ControlRecord& control, const EFI_TIME& time);

// Takes over a value that changed in storage. EFI_UNSUPPORTED for a control that has no value.
EFI_STATUS RefreshControlFromStorage(const ControlRecord& control);

// Whether the password is stored encoded.
bool IsBrowserEncodedPassword(const ControlRecord& control);

// Gives every question on the control's page its default from that default store: the work of a reset button.
EFI_STATUS ApplyPageDefaultStore(const ControlRecord& control, uint16_t defaultId);

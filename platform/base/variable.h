// UEFI variables. An operating system can write most of them, so neither their size nor their content is to be trusted.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/uefi/services.h"

constexpr uint32_t kVolatileBootOnly = EFI_VARIABLE_BOOTSERVICE_ACCESS;
constexpr uint32_t kVolatileRuntime = kVolatileBootOnly | EFI_VARIABLE_RUNTIME_ACCESS;
constexpr uint32_t kNonVolatileBootOnly = kVolatileBootOnly | EFI_VARIABLE_NON_VOLATILE;
constexpr uint32_t kNonVolatileRuntime = kVolatileRuntime | EFI_VARIABLE_NON_VOLATILE;

// What identifies a variable. It does not own the name.
struct VariableId {
  const char16_t* name;
  EFI_GUID guid;
};

EFI_STATUS ReadVariable(const VariableId& id, Bytes& data, uint32_t* attributes = nullptr);
std::optional<Bytes> ReadVariable(const VariableId& id, uint32_t* attributes = nullptr);

// As GetVariable into an object: nothing when the variable is missing or larger, and zeros beyond a shorter one.
template <PlainData T>
std::optional<T> ReadVariableAs(const VariableId& id, uint32_t* attributes = nullptr) {
  T value = ReadPadded<T>({});
  size_t size = sizeof value;
  if (EFI_ERROR(gRT->GetVariable(id.name, &id.guid, attributes, &size, &value))) return std::nullopt;
  return value;
}

EFI_STATUS DeleteVariable(const VariableId& id);

// For a request that only the firmware makes. An operating system can write only variables with runtime access: such a
// variable is no request. It is left where it is, because another driver may have written it for reasons of its own.
template <PlainData T>
std::optional<T> ReadFirmwareRequest(const VariableId& id) {
  uint32_t attributes = 0;
  const std::optional<Bytes> data = ReadVariable(id, &attributes);
  if (!data || attributes & EFI_VARIABLE_RUNTIME_ACCESS) return std::nullopt;
  if (data->size() > sizeof(T)) return std::nullopt;
  return ReadPadded<T>(*data);
}

EFI_STATUS WriteVariable(const VariableId& id, uint32_t attributes, ByteView data);

template <PlainData T>
EFI_STATUS WriteVariableAs(const VariableId& id, uint32_t attributes, const T& value) {
  return WriteVariable(id, attributes, BytesOf(value));
}

struct ListedVariable {
  std::u16string name;
  EFI_GUID guid;

  VariableId Id() const { return {name.c_str(), guid}; }
};

std::vector<ListedVariable> ListVariables();

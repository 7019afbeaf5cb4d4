// Variables that belong to other drivers are read and written as UEFI configuration strings. This is their text form
// and the calls that carry it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/setup/setup_data.h"

// "GUID=...&NAME=...&PATH=..." of a variable.
EFI_STATUS BuildConfigHeader(const SetupVariableRecord& record, std::u16string& header);
std::u16string FormatConfigHeader(const EFI_GUID& guid, std::u16string_view name, std::span<const uint8_t> devicePath);

// "OFFSET=0&WIDTH=...&VALUE=..." of a whole buffer.
std::u16string FormatConfigBlock(std::span<const uint8_t> value);

// Copies every block of current values into `buffer`, as far as it reaches. Alternative values, such as defaults, are
// ignored. EFI_NOT_FOUND without a block and EFI_INVALID_PARAMETER for a malformed one; `buffer` is then unchanged.
EFI_STATUS ApplyConfigBlocks(std::u16string_view config, std::span<uint8_t> buffer);

// A name/value store holds up to 8 bytes as a number and anything longer as a UTF-16 string.
std::u16string NameValueToConfigHex(std::span<const uint8_t> value);
std::vector<uint8_t> ConfigNameValueToBuffer(std::u16string_view text, size_t width);

// The variable as the owning driver reports it, of the record's size. Empty when that fails. A driver that does not
// know the store by the name in its forms is asked for all it holds; the one store of the same GUID and device path
// in its answer is taken, and its name kept in the record for later requests and writes.
std::vector<uint8_t> ExtractVariableConfig(SetupVariableRecord& record);
// The name of the one store with the header's GUID and device path that `answer` holds, if there is one.
std::optional<std::u16string> FindDriverStoreName(std::u16string_view answer, std::u16string_view header);
// The same, from the driver's response.
std::vector<uint8_t> DecodeConfigResponse(const SetupVariableRecord& record, std::u16string_view response);
EFI_STATUS RouteVariableConfig(const SetupVariableRecord& record, std::span<const uint8_t> value);
EFI_STATUS RouteConfigString(const std::u16string& config);

// Replaces the form browser's copy of a variable. DriverCallbackActive must be set.
EFI_STATUS PutBrowserVariableData(std::span<const uint8_t> value, const EFI_GUID& guid, const char16_t* name);

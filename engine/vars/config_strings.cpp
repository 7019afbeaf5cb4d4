#include "engine/vars/config_strings.h"

#include <algorithm>

#include "engine/browser/callbacks.h"
#include "engine/browser/variable_context.h"
#include "engine/strings/hii_protocols.h"
#include "platform/base/format.h"
#include "platform/base/pool.h"
#include "platform/base/protocol.h"
#include "platform/base/scope.h"
#include "platform/base/status.h"
#include "platform/base/text.h"

namespace {

// Network drivers rewrite their adapter's own flash when this is routed to them.
constexpr std::u16string_view kUndiDataName = u"UndiNVData";
constexpr EFI_GUID kUndiDataGuid = "A31ABB16-C627-475B-988E-7EE0776740F3"_guid;

constexpr std::u16string_view kLowerDigits = u"0123456789abcdef";
constexpr std::u16string_view kUpperDigits = u"0123456789ABCDEF";
constexpr size_t kDigitsPerCharacter = 4;

void AppendHex(std::u16string& text, uint8_t byte, std::u16string_view digits) {
  text += digits[byte >> 4];
  text += digits[byte & 0xF];
}

// In memory order.
std::u16string BufferToConfigHex(ByteView bytes) {
  std::u16string text;
  for (uint8_t byte : bytes) AppendHex(text, byte, kLowerDigits);
  return text;
}

// As one little-endian number, so the last byte comes first.
std::u16string BytesToConfigHex(ByteView bytes) {
  std::u16string text;
  for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte) AppendHex(text, *byte, kUpperDigits);
  return text;
}

std::u16string WideStrToConfigHex(std::u16string_view characters) {
  std::u16string text;
  for (char16_t character : characters) text += BytesToConfigHex(BytesOf(character));
  return text;
}

std::u16string_view LeadingHexDigits(std::u16string_view text) {
  const auto end = std::ranges::find_if(text, [](char16_t c) { return !HexDigitValue(c); });
  return text.substr(0, end - text.begin());
}

// The reverse of BytesToConfigHex, cut or padded with zeros to fill `bytes`.
void HexTextToBytes(std::u16string_view digits, MutableByteView bytes) {
  std::ranges::fill(bytes, 0);
  for (size_t k = 0; k < digits.size() && k / 2 < bytes.size(); ++k) {
    bytes[k / 2] |= *HexDigitValue(digits[digits.size() - 1 - k]) << (k % 2 * 4);
  }
}

struct ConfigField {
  std::u16string_view name;
  std::u16string_view value;
};

// The fields that describe current values: alternative ones follow under a second header.
std::vector<ConfigField> CurrentFields(std::u16string_view config) {
  std::vector<ConfigField> fields;
  while (!config.empty()) {
    const std::u16string_view field = config.substr(0, config.find(u'&'));
    config.remove_prefix(std::min(config.size(), field.size() + 1));
    const std::u16string_view name = field.substr(0, field.find(u'='));
    if (name == u"ALTCFG" || (name == u"GUID" && !fields.empty())) break;
    if (!name.empty()) fields.push_back({name, field.substr(std::min(field.size(), name.size() + 1))});
  }
  return fields;
}

bool HasConfigHeader(std::span<const ConfigField> fields) {
  return fields.size() >= 3 && fields[0].name == u"GUID" && fields[1].name == u"NAME" && fields[2].name == u"PATH";
}

// Each store in a driver's answer starts with a header of its own; so do its alternative values.
std::vector<std::u16string_view> SplitConfigStores(std::u16string_view config) {
  std::vector<std::u16string_view> stores;
  size_t start = config.starts_with(u"GUID=") ? 0 : config.find(u"&GUID=");
  while (start != std::u16string_view::npos) {
    if (config[start] == u'&') ++start;
    const size_t next = config.find(u"&GUID=", start);
    stores.push_back(config.substr(start, next == std::u16string_view::npos ? next : next - start));
    start = next;
  }
  return stores;
}

std::u16string ConfigHexToWideChars(std::u16string_view digits) {
  std::u16string name;
  for (size_t i = 0; i + kDigitsPerCharacter <= digits.size(); i += kDigitsPerCharacter) {
    uint8_t character[sizeof(char16_t)];
    HexTextToBytes(digits.substr(i, kDigitsPerCharacter), character);
    name += static_cast<char16_t>(character[0] | character[1] << 8);
  }
  return name;
}

}  // namespace

std::u16string FormatConfigHeader(const EFI_GUID& guid, std::u16string_view name, ByteView devicePath) {
  return u"GUID=" + BufferToConfigHex(BytesOf(guid)) + u"&NAME=" + ToAsciiLower(WideStrToConfigHex(name)) + u"&PATH=" +
         BufferToConfigHex(devicePath);
}

EFI_STATUS BuildConfigHeader(const SetupVariableRecord& record, std::u16string& header) {
  ByteView path;
  RETURN_IF_ERROR(GetHiiHandleDevicePath(record.handle, path));
  header = FormatConfigHeader(record.guid, record.driverName.empty() ? record.name : record.driverName, path);
  return EFI_SUCCESS;
}

std::u16string FormatConfigBlock(ByteView value) {
  return Format(u"OFFSET=0&WIDTH=%x&VALUE=", value.size()) + BytesToConfigHex(value);
}

EFI_STATUS ApplyConfigBlocks(std::u16string_view config, MutableByteView buffer) {
  const std::vector<ConfigField> fields = CurrentFields(config);
  Bytes result = CopyOf(buffer);
  bool found = false;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].name != u"OFFSET") continue;
    if (i + 2 >= fields.size() || fields[i + 1].name != u"WIDTH" || fields[i + 2].name != u"VALUE") {
      return EFI_INVALID_PARAMETER;
    }
    const auto offset = ParseUnsigned(fields[i].value, 16);
    const auto width = ParseUnsigned(fields[i + 1].value, 16);
    const std::u16string_view digits = fields[i + 2].value;
    if (!offset || !width || LeadingHexDigits(digits) != digits) return EFI_INVALID_PARAMETER;
    if (*offset < result.size()) {
      HexTextToBytes(digits, MutableByteView(result).subspan(*offset, std::min(*width, result.size() - *offset)));
    }
    found = true;
  }
  if (!found) return EFI_NOT_FOUND;
  std::ranges::copy(result, buffer.begin());
  return EFI_SUCCESS;
}

std::u16string NameValueToConfigHex(ByteView value) {
  return value.size() <= sizeof(uint64_t) ? BytesToConfigHex(value) : WideStrToConfigHex(Utf16FromBytes(value));
}

Bytes ConfigNameValueToBuffer(std::u16string_view text, size_t width) {
  const std::u16string_view digits = LeadingHexDigits(text);
  Bytes value(width);
  if (width <= sizeof(uint64_t)) {
    HexTextToBytes(digits, value);
    return value;
  }
  const size_t characters = std::min(digits.size() / kDigitsPerCharacter, width / sizeof(char16_t));
  for (size_t i = 0; i < characters; ++i) {
    HexTextToBytes(digits.substr(i * kDigitsPerCharacter, kDigitsPerCharacter),
                   MutableByteView(value).subspan(i * sizeof(char16_t), sizeof(char16_t)));
  }
  return value;
}

std::optional<std::u16string> FindDriverStoreName(std::u16string_view answer, std::u16string_view header) {
  const std::vector<ConfigField> wanted = CurrentFields(header);
  if (!HasConfigHeader(wanted)) return std::nullopt;
  std::optional<std::u16string> found;
  for (std::u16string_view store : SplitConfigStores(answer)) {
    const std::vector<ConfigField> fields = CurrentFields(store);
    if (!HasConfigHeader(fields) || fields[0].value != wanted[0].value || fields[2].value != wanted[2].value) continue;
    // Both are written in lower case, but a driver's own text may not be.
    if (fields[1].value.empty() || LeadingHexDigits(fields[1].value) != fields[1].value) continue;
    std::u16string name = ConfigHexToWideChars(fields[1].value);
    if (found && *found != name) return std::nullopt;
    found = std::move(name);
  }
  return found;
}

Bytes DecodeConfigResponse(const SetupVariableRecord& record, std::u16string_view response) {
  const std::vector<ConfigField> fields = CurrentFields(response);
  if (!HasConfigHeader(fields)) return {};
  if (record.Has(VARIABLE_FLAG_NAME_VALUE)) {
    const auto field = std::ranges::find(fields.begin() + 3, fields.end(), record.name, &ConfigField::name);
    return field == fields.end() ? Bytes() : ConfigNameValueToBuffer(field->value, record.size);
  }
  Bytes value(record.size);
  return EFI_ERROR(ApplyConfigBlocks(response, value)) ? Bytes() : value;
}

namespace {

// A driver may keep a store under another name than its forms give it, and answer only to that one: OVMF's platform
// form names its store "MainFormState", and its driver answers for it as "PlatformConfig".
Bytes ExtractUnderDriverName(SetupVariableRecord& record, const std::u16string& header) {
  EFI_HII_CONFIG_ACCESS_PROTOCOL* access = nullptr;
  if (!record.driverName.empty() || EFI_ERROR(GetConfigAccess(record.handle, &access))) return {};
  const char16_t* progress = nullptr;
  char16_t* answer = nullptr;
  if (EFI_ERROR(access->ExtractConfig(access, nullptr, &progress, &answer)) || !answer) return {};
  const PoolPtr<char16_t> owned(answer);
  const std::u16string_view all(owned.get());
  const std::optional<std::u16string> name = FindDriverStoreName(all, header);
  if (!name || *name == record.name) return {};
  for (std::u16string_view store : SplitConfigStores(all)) {
    const std::vector<ConfigField> fields = CurrentFields(store);
    if (!HasConfigHeader(fields) || ConfigHexToWideChars(fields[1].value) != *name) continue;
    // Alternative values have no blocks of current ones.
    Bytes value(record.size);
    if (EFI_ERROR(ApplyConfigBlocks(store, value))) continue;
    record.driverName = *name;
    return value;
  }
  return {};
}

}  // namespace

Bytes ExtractVariableConfig(SetupVariableRecord& record) {
  std::u16string request;
  if (record.size == 0 || EFI_ERROR(BuildConfigHeader(record, request))) return {};

  const ScopedValue context(BrowserVariableContext, {record.handle, 0});
  const ScopedValue routing(ConfigRoutingActive, true);
  const char16_t* progress = nullptr;
  char16_t* response = nullptr;
  EFI_STATUS status;
  if (record.Has(VARIABLE_FLAG_NAME_VALUE)) {
    request += u"&" + record.name;
    EFI_HII_CONFIG_ACCESS_PROTOCOL* access = nullptr;
    status = GetConfigAccess(record.handle, &access);
    if (!EFI_ERROR(status)) status = access->ExtractConfig(access, request.c_str(), &progress, &response);
  } else {
    request += Format(u"&OFFSET=0&WIDTH=%x", record.size);
    status = HiiConfigRouting->ExtractConfig(HiiConfigRouting, request.c_str(), &progress, &response);
  }
  if (status == EFI_NOT_FOUND && !record.Has(VARIABLE_FLAG_NAME_VALUE)) {
    std::u16string header;
    return EFI_ERROR(BuildConfigHeader(record, header)) ? Bytes() : ExtractUnderDriverName(record, header);
  }
  // After a failure the pointer may be one that the callee has freed already.
  if (EFI_ERROR(status) || !response) return {};
  return DecodeConfigResponse(record, PoolPtr<char16_t>(response).get());
}

EFI_STATUS RouteConfigString(const std::u16string& config) {
  RETURN_IF_ERROR(LocateHiiProtocols());
  const ScopedValue routing(ConfigRoutingActive, true);
  const char16_t* progress = nullptr;
  return HiiConfigRouting->RouteConfig(HiiConfigRouting, config.c_str(), &progress);
}

EFI_STATUS RouteVariableConfig(const SetupVariableRecord& record, ByteView value) {
  if (record.name == kUndiDataName && record.guid == kUndiDataGuid) return EFI_SUCCESS;
  std::u16string config;
  RETURN_IF_ERROR(BuildConfigHeader(record, config));
  config += record.Has(VARIABLE_FLAG_NAME_VALUE) ? u"&" + record.name + u"=" + NameValueToConfigHex(value) + u"&"
                                                 : u"&" + FormatConfigBlock(value);
  const ScopedValue context(BrowserVariableContext, {record.handle, 0});
  return RouteConfigString(config);
}

EFI_STATUS PutBrowserVariableData(ByteView value, const EFI_GUID& guid, const char16_t* name) {
  const auto* browser = LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>();
  if (!browser) return EFI_NOT_FOUND;
  std::u16string block = FormatConfigBlock(value);
  size_t size = (block.size() + 1) * sizeof(char16_t);
  return browser->BrowserCallback(browser, &size, block.data(), false, &guid, name);
}

#include "post/boot/boot_options.h"

#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "engine/vars/cache.h"
#include "generated/strings.h"
#include "platform/base/byte_reader.h"
#include "platform/base/device_path.h"
#include "platform/base/format.h"
#include "platform/base/protocol.h"
#include "platform/base/text.h"
#include "platform/base/variable.h"
#include "platform/uefi/collation.h"
#include "post/boot/boot_order.h"
#include "post/boot/drive_names.h"
#include "post/boot/hot_key_options.h"
#include "post/boot/legacy_groups.h"
#include "post/flow/boot_flow.h"

LoadOptionLists BootOptionTable;

namespace {

using Collation = EFI_UNICODE_COLLATION2_PROTOCOL;

Collation* LocateCollation() {
  Collation* collation = LocateProtocol<Collation>();
  return collation ? collation : LocateProtocol<EFI_UNICODE_COLLATION_PROTOCOL>();
}

// The number in a name such as "Boot001A", in either case.
std::optional<uint16_t> OptionNumber(Collation* collation, const std::u16string& name, const std::u16string& prefix) {
  constexpr size_t kDigits = 4;
  if (name.size() != prefix.size() + kDigits) return std::nullopt;
  const std::u16string pattern = prefix + u"[0-9a-f][0-9a-f][0-9a-f][0-9a-f]";
  if (!collation->MetaiMatch(collation, name.c_str(), pattern.c_str())) return std::nullopt;
  return ParseUnsigned(std::u16string_view(name).substr(prefix.size()), 16);
}

std::vector<std::u16string> GlobalVariableNames() {
  std::vector<std::u16string> names;
  for (ListedVariable& variable : ListVariables()) {
    if (variable.guid == EFI_GLOBAL_VARIABLE) names.push_back(std::move(variable.name));
  }
  return names;
}

// A fast boot starts the first option and needs no other.
std::vector<std::u16string> FirstOptionName() {
  const std::optional first = ReadAt<uint16_t>(SetupVarReadCachedOrStored(SETUP_VAR_BOOT_ORDER));
  if (!first) return {};
  return {Format(u"Boot%04X", *first)};
}

BootOptionRecord* FindOption(std::vector<BootOptionRecord>& options, uint16_t number) {
  const auto found = std::ranges::find(options, number, &BootOptionRecord::number);
  return found == options.end() ? nullptr : &*found;
}

void AddLoadOption(std::vector<BootOptionRecord>& options, const std::u16string& name, uint16_t number) {
  const std::optional<Bytes> value = ReadVariable({name.c_str(), EFI_GLOBAL_VARIABLE});
  if (!value || FindOption(options, number)) return;
  if (std::optional option = ParseLoadOption(number, *value)) options.push_back(std::move(*option));
}

uint16_t HighestUnusedNumber(std::vector<BootOptionRecord>& options) {
  uint16_t number = UINT16_MAX;
  while (number != 0 && FindOption(options, number)) --number;
  return number;
}

std::string ReadAsciiVariable(const char16_t* name) {
  return AsciiFromBytes(ReadVariable({name, EFI_GLOBAL_VARIABLE}).value_or(Bytes{}));
}

}  // namespace

bool IsLegacyDevicePath(const EFI_DEVICE_PATH_PROTOCOL* path) {
  constexpr uint8_t kTypeMask = 0x7F;
  return (path->Type & kTypeMask) == BBS_DEVICE_PATH && path->SubType == BBS_BBS_DP;
}

bool BootOptionRecord::IsLegacyGroup() const { return !filePathList.empty() && IsLegacyDevicePath(Path()); }

uint16_t BootOptionRecord::BbsDeviceType() const { return ReadPadded<BBS_BBS_DEVICE_PATH>(filePathList).DeviceType; }

// Load options are writable by the operating system, so no length in one can be trusted.
std::optional<BootOptionRecord> ParseLoadOption(uint16_t number, std::span<const uint8_t> value) {
  ByteReader reader(value);
  BootOptionRecord option{.number = number, .attributes = reader.U32()};
  const uint16_t pathSize = reader.U16();
  option.description = reader.Utf16String();
  option.filePathList = CopyOf(reader.Bytes(pathSize));
  if (!reader.Ok() || !IsValidDevicePath(option.filePathList)) return std::nullopt;
  option.optionalData = CopyOf(reader.Rest());
  return option;
}

EFI_STATUS ScanBootOptions() {
  BootOptionTable = {};
  BootOrderDisabledValue = DriverOrderDisabledValue = UINT16_MAX;
  Collation* collation = LocateCollation();
  if (!collation) return EFI_NOT_FOUND;
  HotKeyOptionTable.clear();

  const bool fastBoot = ReadBootFlowVariable() == BootFlowCode::kFastBoot;
  for (const std::u16string& name : fastBoot ? FirstOptionName() : GlobalVariableNames()) {
    if (const auto number = OptionNumber(collation, name, u"Boot")) AddLoadOption(BootOptionTable.boot, name, *number);
    if (const auto number = OptionNumber(collation, name, u"Driver"))
      AddLoadOption(BootOptionTable.driver, name, *number);
    if (OptionNumber(collation, name, u"Key")) AddHotKeyOption(name);
  }
  for (BootOptionRecord& option : BootOptionTable.boot) {
    if (const std::optional size = GetDeviceSizeText(option.Path())) {
      TrimTrailingBlanks(option.description);
      option.description += *size;
    }
  }
  if (fastBoot) return EFI_SUCCESS;

  BootOrderDisabledValue = HighestUnusedNumber(BootOptionTable.boot);
  DriverOrderDisabledValue = HighestUnusedNumber(BootOptionTable.driver);
  RebuildBootOrder();
  RebuildDriverOrder();
  return EFI_SUCCESS;
}

void ScanHotKeyOptions() {
  constexpr VariableId kSupport{u"BootOptionSupport", EFI_GLOBAL_VARIABLE};
  constexpr uint32_t kSupportsKeys = 0x1;
  HotKeyOptionTable.clear();
  uint32_t attributes = 0;
  const std::optional support = ReadVariableAs<uint32_t>(kSupport, &attributes);
  WriteVariableAs(kSupport, support ? attributes : kVolatileRuntime, support.value_or(0) | kSupportsKeys);

  Collation* collation = LocateCollation();
  if (!collation) return;
  for (const std::u16string& name : GlobalVariableNames()) {
    if (OptionNumber(collation, name, u"Key")) AddHotKeyOption(name);
  }
}

BootOptionRecord* FindBootOption(uint16_t number) { return FindOption(BootOptionTable.boot, number); }

BootOptionRecord* FindDriverOption(uint16_t number) { return FindOption(BootOptionTable.driver, number); }

std::u16string GetBootOptionDisplayName(const BootOptionRecord& option) {
  return option.IsLegacyGroup() ? GetLegacyGroupDisplayName(option) : option.description;
}

void BuildLanguageList() {
  std::string codes = ReadAsciiVariable(u"PlatformLangCodes");
  if (SplitLanguages(codes).empty()) codes = ReadAsciiVariable(u"PlatformLang");
  if (SplitLanguages(codes).empty()) codes = "en-US";
  const std::vector<std::string_view> wanted = SplitLanguages(codes);
  // Strings cannot be deleted, so a list that is still right keeps the ones it has.
  if (std::ranges::equal(wanted, LanguageList, {}, {}, &LanguageEntry::code)) return;

  LanguageList.clear();
  for (const std::string_view code : wanted) {
    LanguageList.push_back(
        {.code = std::string(code), .name = LoadHiiString(DriverHiiHandle, STR_LANGUAGE_NAME, code)});
  }
  for (LanguageEntry& language : LanguageList)
    language.token = NewHiiStringAllLanguages(DriverHiiHandle, language.name);
}

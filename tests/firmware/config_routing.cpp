// Configuration routing: carries configuration strings to the driver that their path names. An EFI variable store is
// served from its variable, without the driver.

#include "platform/base/device_path.h"
#include "platform/base/format.h"
#include "platform/base/pool.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "platform/base/text.h"
#include "platform/base/variable.h"
#include "tests/firmware/hii_database.h"
#include "tests/firmware/services.h"

namespace sim {
namespace {

using Self = EFI_HII_CONFIG_ROUTING_PROTOCOL::Self;

// The text of the first `key=` in `text`, up to the next '&'.
std::u16string_view Field(std::u16string_view text, std::u16string_view key) {
  const size_t start = text.find(key);
  if (start == text.npos) return {};
  text.remove_prefix(start + key.size());
  return text.substr(0, text.find(u'&'));
}

// `digits` hexadecimal digits to each element, in the order of the text.
template <typename Container>
Container Unhex(std::u16string_view text, size_t digits) {
  Container elements;
  for (size_t i = 0; i < text.size(); i += digits) {
    elements.push_back(
        static_cast<typename Container::value_type>(ParseUnsigned(text.substr(i, digits), 16).value_or(0)));
  }
  return elements;
}

struct Block {
  std::u16string_view text;  // From its "&OFFSET=" to the next block's.
  size_t offset;
  size_t width;
};

std::optional<std::vector<Block>> ParseBlocks(std::u16string_view text) {
  constexpr std::u16string_view kOffset = u"&OFFSET=";
  std::vector<Block> blocks;
  for (size_t start = text.find(kOffset); start != text.npos;) {
    const size_t next = text.find(kOffset, start + 1);
    const std::u16string_view block = text.substr(start, next - start);
    const auto offset = ParseUnsigned(Field(block, kOffset), 16);
    const auto width = ParseUnsigned(Field(block, u"&WIDTH="), 16);
    if (!offset || !width) return std::nullopt;
    blocks.push_back({block, *offset, *width});
    start = next;
  }
  return blocks;
}

EFI_STATUS BlockToConfig(Self, const char16_t* request, const uint8_t* block, size_t blockSize, char16_t** result,
                         const char16_t** progress) {
  *progress = request;
  if (!request || !block) return EFI_INVALID_PARAMETER;
  const std::u16string_view text(request);
  const auto blocks = ParseBlocks(text);
  if (!blocks) return EFI_INVALID_PARAMETER;
  std::u16string configuration(text.substr(0, text.find(u"&OFFSET=")));
  for (const auto& [blockText, offset, width] : *blocks) {
    if (!RangeFits(offset, width, blockSize)) return EFI_DEVICE_ERROR;
    configuration.append(blockText).append(u"&VALUE=");
    for (size_t i = width; i-- > 0;) configuration += Format(u"%02x", block[offset + i]);
  }
  *result = PoolCopyString(configuration);
  *progress = request + text.size();
  return EFI_SUCCESS;
}

EFI_STATUS ConfigToBlock(Self, const char16_t* configuration, uint8_t* block, size_t* blockSize,
                         const char16_t** progress) {
  *progress = configuration;
  if (!configuration) return EFI_INVALID_PARAMETER;
  const std::u16string_view text(configuration);
  const auto blocks = ParseBlocks(text);
  if (!blocks) return EFI_INVALID_PARAMETER;
  size_t needed = 0;
  for (const auto& [blockText, offset, width] : *blocks) {
    needed = std::max(needed, offset + width);
    if (!block || !RangeFits(offset, width, *blockSize)) continue;
    std::u16string digits(Field(blockText, u"&VALUE="));
    if (digits.empty()) return EFI_INVALID_PARAMETER;
    if (digits.size() % 2 != 0) digits.insert(0, u"0");
    Bytes value = Unhex<Bytes>(digits, 2);
    std::ranges::reverse(value);
    value.resize(width);
    std::ranges::copy(value, block + offset);
  }
  *progress = configuration + text.size();
  if (needed > *blockSize) {
    *blockSize = needed;
    return block ? EFI_BUFFER_TOO_SMALL : EFI_INVALID_PARAMETER;
  }
  *blockSize = needed - 1;
  return EFI_SUCCESS;
}

// Whom a configuration string is for.
struct Destination {
  EFI_GUID guid;
  std::u16string name;
  const EFI_HII_CONFIG_ACCESS_PROTOCOL* access = nullptr;
  size_t size = 0;                             // Of the store, if the driver's forms declare it.
  std::optional<uint32_t> variableAttributes;  // For an EFI variable store.
};

void LookUpStore(ByteView package, Destination& destination) {
  const auto isWanted = [&](const EFI_GUID& guid, ByteView name) {
    return guid == destination.guid && Widen(AsciiFromBytes(name)) == destination.name;
  };
  for (ByteView rest = package.subspan(sizeof(EFI_HII_PACKAGE_HEADER)); !rest.empty();) {
    const auto header = ReadPadded<EFI_IFR_OP_HEADER>(rest);
    if (header.Length < sizeof header || header.Length > rest.size()) return;
    const ByteView op = rest.first(header.Length);
    rest = rest.subspan(op.size());
    if (const auto store = ReadAt<EFI_IFR_VARSTORE>(op); store && header.OpCode == EFI_IFR_VARSTORE_OP) {
      if (isWanted(store->Guid, op.subspan(sizeof *store))) destination.size = store->Size;
    }
    if (const auto store = ReadAt<EFI_IFR_VARSTORE_EFI>(op); store && header.OpCode == EFI_IFR_VARSTORE_EFI_OP) {
      if (!isWanted(store->Guid, op.subspan(sizeof *store))) continue;
      destination.size = store->Size;
      destination.variableAttributes = uint32_t{store->Attributes};
    }
  }
}

EFI_STATUS FindDestination(const char16_t* text, Destination& destination) {
  if (!text || !std::u16string_view(text).starts_with(u"GUID=")) return EFI_INVALID_PARAMETER;
  destination.guid = ReadPadded<EFI_GUID>(Unhex<Bytes>(Field(text, u"GUID="), 2));
  destination.name = Unhex<std::u16string>(Field(text, u"&NAME="), 4);
  const Bytes path = Unhex<Bytes>(Field(text, u"&PATH="), 2);
  if (!IsValidDevicePath(path)) return EFI_INVALID_PARAMETER;
  const EFI_DEVICE_PATH_PROTOCOL* rest = AsDevicePath(path);
  EFI_HANDLE driver = nullptr;
  RETURN_IF_ERROR(gBS->LocateDevicePath(&EFI_DEVICE_PATH_PROTOCOL::kGuid, &rest, &driver));
  for (const PackageList& list : PackageLists()) {
    if (list.driver != driver) continue;
    for (const Bytes& package : list.packages) {
      if (ReadPadded<EFI_HII_PACKAGE_HEADER>(package).Type == EFI_HII_PACKAGE_FORMS) LookUpStore(package, destination);
    }
  }
  destination.access = HandleProtocol<EFI_HII_CONFIG_ACCESS_PROTOCOL>(driver);
  return destination.access || destination.variableAttributes ? EFI_SUCCESS : EFI_NOT_FOUND;
}

EFI_STATUS ExtractConfig(Self self, const char16_t* request, const char16_t** progress, char16_t** results) {
  *progress = request;
  Destination destination;
  RETURN_IF_ERROR(FindDestination(request, destination));
  std::u16string whole(request);
  const char16_t* const end = request + whole.size();
  if (destination.size != 0 && whole.find(u"&OFFSET=") == whole.npos)
    whole += Format(u"&OFFSET=0000&WIDTH=%04x", destination.size);
  const char16_t* reached = nullptr;
  if (destination.variableAttributes) {
    Bytes data;
    RETURN_IF_ERROR(ReadVariable({destination.name.c_str(), destination.guid}, data));
    RETURN_IF_ERROR(BlockToConfig(self, whole.c_str(), data.data(), data.size(), results, &reached));
  } else {
    RETURN_IF_ERROR(destination.access->ExtractConfig(destination.access, whole.c_str(), &reached, results));
  }
  *progress = end;
  return EFI_SUCCESS;
}

EFI_STATUS RouteConfig(Self self, const char16_t* configuration, const char16_t** progress) {
  *progress = configuration;
  Destination destination;
  RETURN_IF_ERROR(FindDestination(configuration, destination));
  if (!destination.variableAttributes)
    return destination.access->RouteConfig(destination.access, configuration, progress);
  const VariableId variable{destination.name.c_str(), destination.guid};
  Bytes data;
  RETURN_IF_ERROR(ReadVariable(variable, data));
  size_t size = data.size();
  RETURN_IF_ERROR(ConfigToBlock(self, configuration, data.data(), &size, progress));
  return WriteVariable(variable, *destination.variableAttributes, data);
}

}  // namespace

void InstallConfigRouting() {
  static constexpr EFI_HII_CONFIG_ROUTING_PROTOCOL kRouting{ExtractConfig, nullptr,       RouteConfig,
                                                            BlockToConfig, ConfigToBlock, nullptr};
  InstallProtocol(&kRouting);
}

}  // namespace sim

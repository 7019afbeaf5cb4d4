#include "board/boot_manager/boot_options.h"

#include "platform/base/byte_reader.h"
#include "platform/base/byte_writer.h"
#include "platform/base/device_path.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/base/variable.h"

namespace board {
namespace {

using Numbers = std::vector<uint16_t>;

constexpr VariableId kOrderVariable{u"BootOrder", EFI_GLOBAL_VARIABLE};
// The numbers of the options made here. A mark in the option itself would reach the loader as its command line.
constexpr VariableId kOwnOptionsVariable{u"DeviceBootOptions", "3D8F60B5-7E1C-4A92-86D4-B5E09C7F1A38"_guid};

struct [[gnu::packed]] KeyOption {
  uint32_t keyData;
  uint32_t bootOptionCrc;
  uint16_t bootOption;
};

bool Contains(const Numbers& numbers, uint16_t number) { return std::ranges::count(numbers, number) > 0; }

Numbers ReadNumbers(const VariableId& id) { return ReadArray<uint16_t>(ReadVariable(id).value_or(Bytes{})); }

void WriteNumbers(const VariableId& id, uint32_t attributes, const Numbers& numbers) {
  if (numbers != ReadNumbers(id)) WriteVariable(id, attributes, ElementBytes(numbers));
}

ListedVariable NumberedVariable(std::u16string_view kind, uint16_t number) {
  return {Format(u"%s%04X", kind, number), EFI_GLOBAL_VARIABLE};
}

// The numbers of all variables called `kind` and four hexadecimal digits.
Numbers ListNumbers(std::u16string_view kind) {
  Numbers numbers;
  for (const ListedVariable& variable : ListVariables()) {
    if (variable.guid != EFI_GLOBAL_VARIABLE || !variable.name.starts_with(kind)) continue;
    const std::u16string digits = variable.name.substr(kind.size());
    const std::optional<uint64_t> number = ParseUnsigned(digits, 16);
    if (number && digits.size() == 4) numbers.push_back(*number);
  }
  return numbers;
}

// Empty for a malformed option.
Bytes ReadOptionPath(uint16_t number) {
  const Bytes option = ReadVariable(NumberedVariable(u"Boot", number).Id()).value_or(Bytes{});
  ByteReader reader(option);
  reader.U32();
  const uint16_t pathSize = reader.U16();
  reader.Utf16String();
  return CopyOf(reader.Bytes(pathSize));
}

void DeleteOption(uint16_t number) {
  DeleteVariable(NumberedVariable(u"Boot", number).Id());
  for (const uint16_t key : ListNumbers(u"Key")) {
    const ListedVariable variable = NumberedVariable(u"Key", key);
    const std::optional<KeyOption> option = ReadAt<KeyOption>(ReadVariable(variable.Id()).value_or(Bytes{}));
    if (option && option->bootOption == number) DeleteVariable(variable.Id());
  }
}

EFI_STATUS WriteOption(uint16_t number, const BootDevice& device) {
  ByteWriter option;
  option.U32(LOAD_OPTION_ACTIVE).U16(device.path.size()).Utf16String(device.description).Bytes(device.path);
  return WriteVariable(NumberedVariable(u"Boot", number).Id(), kNonVolatileRuntime, option.View());
}

}  // namespace

void RefreshBootOptions(std::span<const BootDevice> devices) {
  Numbers order = ReadNumbers(kOrderVariable);
  Numbers own = ReadNumbers(kOwnOptionsVariable);
  Numbers existing;
  std::vector<Bytes> coveredPaths;

  for (const uint16_t number : ListNumbers(u"Boot")) {
    Bytes path = ReadOptionPath(number);
    const bool present = std::ranges::find(devices, path, &BootDevice::path) != devices.end();
    if (FindNode<MEDIA_FW_VOL_FILEPATH_DEVICE_PATH>(path) || (Contains(own, number) && !present)) {
      DeleteOption(number);
    } else {
      existing.push_back(number);
      coveredPaths.push_back(std::move(path));
    }
  }
  const auto isGone = [&](uint16_t number) { return !Contains(existing, number); };
  std::erase_if(order, isGone);
  std::erase_if(own, isGone);

  uint16_t number = 0;
  for (const BootDevice& device : devices) {
    if (std::ranges::count(coveredPaths, device.path)) continue;
    while (Contains(existing, number)) ++number;
    if (EFI_ERROR(WriteOption(number, device))) continue;
    for (Numbers* list : {&existing, &order, &own}) list->push_back(number);
  }
  WriteNumbers(kOrderVariable, kNonVolatileRuntime, order);
  WriteNumbers(kOwnOptionsVariable, kNonVolatileBootOnly, own);
}

}  // namespace board

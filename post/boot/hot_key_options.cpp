#include "post/boot/hot_key_options.h"

#include "platform/base/byte_reader.h"
#include "platform/base/format.h"
#include "platform/base/variable.h"
#include "textui/input/keys.h"

std::vector<KeyOptionRecord> HotKeyOptionTable;

std::optional<KeyOptionRecord> ParseKeyOption(ByteView value) {
  constexpr int kFirstModifierBit = 8;
  constexpr int kKeyCountShift = 30;
  constexpr uint32_t kModifiers[] = {kEitherShift, kEitherControl,       kEitherAlt,
                                     kEitherLogo,  EFI_MENU_KEY_PRESSED, EFI_SYS_REQ_PRESSED};
  ByteReader reader(value);
  const uint32_t keyData = reader.U32();
  KeyOptionRecord record{.key = {.shiftState = EFI_SHIFT_STATE_VALID}};
  record.crc = reader.U32();
  record.option = reader.U16();

  for (size_t i = 0; i < std::size(kModifiers); ++i) {
    if (keyData >> (kFirstModifierBit + i) & 1) record.key.shiftState |= kModifiers[i];
  }
  const uint32_t keyCount = keyData >> kKeyCountShift;
  // The standard layout has the keys right behind the option's number, as the platform and operating systems write
  // them. Some tools pad that header to twelve bytes. The size tells the two apart: a padded value is two bytes longer
  // than a standard one of as many keys, which no count of four-byte keys makes up.
  constexpr size_t kPaddedHeaderSize = 12;
  constexpr size_t kKeySize = 2 * sizeof(uint16_t);
  if (keyCount != 0 && value.size() == kPaddedHeaderSize + keyCount * kKeySize) reader.Skip(sizeof(uint16_t));
  for (uint32_t i = 0; i < keyCount; ++i) {
    record.key.scanCode |= reader.U16();
    record.key.unicodeChar |= reader.U16();
  }
  return reader.Ok() ? std::optional(record) : std::nullopt;
}

void AddHotKeyOption(const std::u16string& name) {
  const std::optional record = ParseKeyOption(ReadVariable({name.c_str(), EFI_GLOBAL_VARIABLE}).value_or(Bytes{}));
  if (!record) return;
  const std::optional<Bytes> option = ReadVariable({Format(u"Boot%04X", record->option).c_str(), EFI_GLOBAL_VARIABLE});
  uint32_t crc = 0;
  if (!option || option->empty() || EFI_ERROR(gBS->CalculateCrc32(option->data(), option->size(), &crc))) return;
  if (crc == record->crc) HotKeyOptionTable.push_back(*record);
}

#include "post/boot/legacy_dev_order.h"

#include "platform/base/byte_reader.h"
#include "platform/base/byte_writer.h"
#include "platform/base/variable.h"

void LegacyGroup::AppendTo(std::vector<uint8_t>& value) const {
  Append(value,
         ByteWriter().U32(type).U16(static_cast<uint16_t>(Size() - sizeof type)).Bytes(ElementBytes(entries)).View());
}

std::optional<LegacyGroup> ParseLegacyGroup(std::span<const uint8_t> value, size_t offset) {
  ByteReader reader(value);
  reader.Seek(offset);
  LegacyGroup group{.type = reader.U32()};
  const uint16_t length = reader.U16();
  if (length == 0 || length % sizeof(uint16_t) != 0) return std::nullopt;
  group.entries = ReadArray<uint16_t>(reader.Bytes(length - sizeof length));
  if (!reader.Ok()) return std::nullopt;
  return group;
}

std::optional<std::vector<LegacyGroup>> ParseLegacyDevOrder(std::span<const uint8_t> value) {
  std::vector<LegacyGroup> groups;
  for (size_t offset = 0; offset < value.size(); offset += groups.back().Size()) {
    std::optional<LegacyGroup> group = ParseLegacyGroup(value, offset);
    if (!group) return std::nullopt;
    groups.push_back(std::move(*group));
  }
  return groups;
}

std::vector<uint8_t> ReadLegacyDevOrder() {
  return ReadVariable({kLegacyDevOrderName, kLegacyDevOrderGuid}).value_or(Bytes{});
}

#include "update/net/pppoe_frame.h"

#include "platform/base/byte_reader.h"
#include "platform/base/byte_writer.h"
#include "platform/base/debug.h"

namespace {

// Version 1, type 1.
constexpr uint8_t kVersionType = 0x11;
// A tag's type and length.
constexpr size_t kTagHeader = 2 * sizeof(uint16_t);

}  // namespace

std::optional<PppoeFrame> ParsePppoeFrame(ByteView bytes) {
  if (bytes.size() < kPppoeHeaderSize) {
    DebugPrint("Receive Discovery Packet Size Error\n");
    return std::nullopt;
  }
  ByteReader reader(bytes);
  PppoeFrame frame;
  std::ranges::copy(reader.Bytes(frame.destination.size()), frame.destination.begin());
  std::ranges::copy(reader.Bytes(frame.source.size()), frame.source.begin());
  frame.etherType = reader.BigEndianU16();
  const uint8_t versionType = reader.U8();
  frame.code = reader.U8();
  frame.sessionId = reader.BigEndianU16();
  const uint16_t length = reader.BigEndianU16();
  frame.payload = reader.Bytes(length);
  if (versionType != kVersionType || !reader.Ok()) {
    if (versionType != kVersionType)
      DebugPrint("Wrong Type: 0x%x\n", versionType);
    else
      DebugPrint("Wrong Length: %d\n", length);
    DebugPrint("Packet is Invalid\n");
    return std::nullopt;
  }
  return frame;
}

std::optional<std::vector<PppoeTag>> ParsePppoeTags(ByteView payload) {
  std::vector<PppoeTag> tags;
  ByteReader reader(payload);
  while (reader.Remaining() >= kTagHeader) {
    const uint16_t type = reader.BigEndianU16();
    const uint16_t length = reader.BigEndianU16();
    if (type == static_cast<uint16_t>(PppoeTagType::End)) break;
    const ByteView value = reader.Bytes(length);
    if (!reader.Ok()) {
      DebugPrint("Tags is Invalid\n");
      return std::nullopt;
    }
    tags.push_back({type, value});
  }
  return tags;
}

Bytes BuildPppoeFrame(const MacAddress& destination, const MacAddress& source, uint16_t etherType, PppoeCode code,
                      uint16_t sessionId, ByteView payload) {
  ByteWriter frame;
  frame.Bytes(destination).Bytes(source).BigEndianU16(etherType).U8(kVersionType).U8(static_cast<uint8_t>(code));
  frame.BigEndianU16(sessionId).BigEndianU16(static_cast<uint16_t>(payload.size())).Bytes(payload);
  return frame.Take();
}

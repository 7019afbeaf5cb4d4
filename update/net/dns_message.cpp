#include "update/net/dns_message.h"

#include "platform/base/byte_reader.h"
#include "platform/base/byte_writer.h"
#include "platform/base/debug.h"

namespace {

constexpr uint16_t kTypeA = 1;
constexpr uint16_t kClassIn = 1;
constexpr size_t kHeaderSize = 12;
constexpr uint8_t kResponseFlag = 0x80;        // QR, first flag byte
constexpr uint8_t kRecursionAvailable = 0x80;  // RA, second flag byte
constexpr uint8_t kRecursionDesired = 0x01;    // RD, first flag byte
constexpr uint8_t kLabelKindMask = 0xC0;
constexpr uint8_t kCompressionPointer = 0xC0;
// More labels than a name of the largest size can hold.
constexpr size_t kMostLabels = 128;

// Steps over a name in an answer: labels ending with the root, or ending with a compression pointer.
bool SkipName(ByteReader& reader) {
  for (size_t labels = 0; labels < kMostLabels && reader.Ok(); ++labels) {
    const uint8_t length = reader.U8();
    if (length == 0) return reader.Ok();
    if ((length & kLabelKindMask) == kCompressionPointer) {
      reader.Skip(1);
      return reader.Ok();
    }
    if ((length & kLabelKindMask) != 0) return false;
    reader.Skip(length);
  }
  return false;
}

}  // namespace

std::optional<Bytes> BuildDnsQuery(std::string_view host, uint16_t id) {
  ByteWriter query;
  // One question; no answer, authority or additional records.
  query.BigEndianU16(id).U8(kRecursionDesired).U8(0).BigEndianU16(1).BigEndianU16(0).BigEndianU16(0).BigEndianU16(0);
  while (true) {
    const size_t dot = host.find('.');
    const std::string_view label = host.substr(0, dot);
    if (label.empty() || label.size() > kDnsMaxLabel) return std::nullopt;
    query.U8(static_cast<uint8_t>(label.size())).Bytes(ElementBytes(label));
    if (dot == std::string_view::npos) break;
    host.remove_prefix(dot + 1);
  }
  query.U8(0).BigEndianU16(kTypeA).BigEndianU16(kClassIn);
  if (query.Size() > kDnsMaxQuery) return std::nullopt;
  return query.Take();
}

std::optional<EFI_IPv4_ADDRESS> CheckDnsResponse(ByteView query, ByteView answer) {
  if (query.size() < kHeaderSize + 5 || answer.size() < kHeaderSize) return std::nullopt;
  if (answer[0] != query[0] || answer[1] != query[1]) {
    DebugPrint("Transaction ID wrong!\n");
    return std::nullopt;
  }
  if ((answer[2] & kResponseFlag) == 0 || (answer[3] & kRecursionAvailable) == 0) {
    DebugPrint("Query error: not standard query!\n");
    return std::nullopt;
  }
  ByteReader reader(answer);
  reader.Skip(4);
  if (reader.BigEndianU16() != 1) {
    DebugPrint("question count wrong!\n");
    return std::nullopt;
  }
  const uint16_t answers = reader.BigEndianU16();
  reader.Skip(4);
  // The question must be ours, name, type and class, byte for byte.
  const ByteView question = query.subspan(kHeaderSize);
  const size_t nameSize = question.size() - 2 * sizeof(uint16_t);
  if (!std::ranges::equal(reader.Bytes(nameSize), question.first(nameSize))) {
    DebugPrint("question query wrong!\n");
    return std::nullopt;
  }
  if (!std::ranges::equal(reader.Bytes(question.size() - nameSize), question.subspan(nameSize))) {
    DebugPrint("Not Type A,Class IN!\n");
    return std::nullopt;
  }
  for (uint16_t i = 0; i < answers; ++i) {
    if (!SkipName(reader)) break;
    const uint16_t type = reader.BigEndianU16();
    const uint16_t recordClass = reader.BigEndianU16();
    reader.Skip(4);
    const uint16_t length = reader.BigEndianU16();
    DebugPrint("AnswerLen = %d\n", length);
    const ByteView data = reader.Bytes(length);
    if (!reader.Ok()) break;
    if (type == kTypeA && recordClass == kClassIn && length == 4) {
      EFI_IPv4_ADDRESS address;
      std::ranges::copy(data, address.Addr);
      DebugPrint("RemoteIP = %d.%d.%d.%d\n", data[0], data[1], data[2], data[3]);
      return address;
    }
  }
  DebugPrint("no IP answer!\n");
  return std::nullopt;
}

uint32_t TimeBasedRandom(const EFI_TIME& time) {
  const uint32_t mixed = (static_cast<uint32_t>(~time.Hour & 0xFF) << 24) | (uint32_t{time.Day} << 16) |
                         (uint32_t{time.Minute} << 8) | time.Second;
  return mixed ^ (uint32_t{time.Year} << 7) ^ time.Nanosecond;
}

#include "platform/base/device_path.h"

#include "platform/base/byte_writer.h"
#include "platform/base/protocol.h"

namespace {

using NodeHeader = EFI_DEVICE_PATH_PROTOCOL;

constexpr NodeHeader kEndNode{END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, sizeof(NodeHeader)};

bool IsSound(const NodeHeader& node) { return node.Type != 0 && node.Length >= sizeof node; }
bool IsEnd(const NodeHeader& node) { return node.Type == kEndNode.Type && node.SubType == kEndNode.SubType; }

std::optional<NodeHeader> SoundNodeAt(ByteView path, size_t offset) {
  const std::optional<NodeHeader> node = ReadAt<NodeHeader>(path, offset);
  return node && IsSound(*node) && RangeFits(offset, node->Length, path.size()) ? node : std::nullopt;
}

}  // namespace

std::vector<DevicePathNode> DevicePathNodes(ByteView path) {
  std::vector<DevicePathNode> nodes;
  size_t offset = 0;
  for (auto node = SoundNodeAt(path, 0); node && !IsEnd(*node); node = SoundNodeAt(path, offset)) {
    nodes.push_back({path.subspan(offset, node->Length)});
    offset += node->Length;
  }
  return nodes;
}

ByteView DevicePathPrefix(ByteView path) {
  size_t size = 0;
  for (const DevicePathNode& node : DevicePathNodes(path)) size += node.bytes.size();
  return path.first(size);
}

bool IsValidDevicePath(ByteView path) { return SoundNodeAt(path, DevicePathPrefix(path).size()).has_value(); }

size_t MeasureDevicePath(const EFI_DEVICE_PATH_PROTOCOL* path) {
  if (!path) return 0;
  const auto* start = reinterpret_cast<const uint8_t*>(path);
  for (size_t size = 0;;) {
    const auto& node = *reinterpret_cast<const NodeHeader*>(start + size);
    if (!IsSound(node)) return size;
    // The whole end node, as IsValidDevicePath measures it, even one longer than its header.
    if (IsEnd(node)) return size + node.Length;
    size += node.Length;
  }
}

ByteView DevicePathOfHandle(EFI_HANDLE handle) {
  return DevicePathBytes(HandleProtocol<EFI_DEVICE_PATH_PROTOCOL>(handle));
}

Bytes MakeNode(uint8_t type, uint8_t subType, ByteView payload) {
  const NodeHeader header{type, subType, static_cast<uint16_t>(sizeof header + payload.size())};
  return ByteWriter().Write(header).Bytes(payload).Take();
}

Bytes JoinDevicePaths(ByteView first, ByteView second) {
  return ByteWriter().Bytes(DevicePathPrefix(first)).Bytes(DevicePathPrefix(second)).Write(kEndNode).Take();
}

Bytes BuildFilePathDevicePath(EFI_HANDLE device, std::u16string_view fileName) {
  const Bytes name = ByteWriter().Utf16String(fileName).Take();
  return AddDevicePathNode(DevicePathOfHandle(device), MakeNode(MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP, name));
}

bool IsUsbDevicePath(EFI_HANDLE handle) {
  for (const DevicePathNode& node : DevicePathNodes(DevicePathOfHandle(handle))) {
    if (node.Type() == END_DEVICE_PATH_TYPE) break;
    if (node.Type() != MESSAGING_DEVICE_PATH) continue;
    if (node.SubType() == MSG_USB_DP || node.SubType() == MSG_USB_CLASS_DP || node.SubType() == MSG_USB_WWID_DP)
      return true;
  }
  return false;
}

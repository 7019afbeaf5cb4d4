// Device paths as runs of bytes. Walking one never leaves its bytes, whatever the lengths in it say.
#pragma once

#include <string_view>

#include "platform/base/bytes.h"
#include "platform/uefi/device_path.h"

struct DevicePathNode {
  ByteView bytes;  // The whole node, header included.

  uint8_t Type() const { return bytes[0]; }
  uint8_t SubType() const { return bytes[1]; }
  bool Is(uint8_t type, uint8_t subType) const { return Type() == type && SubType() == subType; }
  ByteView Payload() const { return bytes.subspan(sizeof(EFI_DEVICE_PATH_PROTOCOL)); }
};

// The node as a `Node`, if it is of that type and long enough.
template <typename Node>
std::optional<Node> NodeAs(const DevicePathNode& node) {
  return node.Is(Node::kType, Node::kSubType) ? ReadAt<Node>(node.bytes) : std::nullopt;
}

// The nodes before the end node, or before the first malformed one.
std::vector<DevicePathNode> DevicePathNodes(ByteView path);

template <typename Node>
std::optional<Node> FindNode(ByteView path) {
  for (const DevicePathNode& node : DevicePathNodes(path)) {
    if (const std::optional<Node> found = NodeAs<Node>(node)) return found;
  }
  return std::nullopt;
}

// Whether sound nodes lead to an end node. Only such a path may be handed to the firmware.
bool IsValidDevicePath(ByteView path);

// The size including the end node; 0 for null. A malformed node ends the path before it, without an end node.
size_t MeasureDevicePath(const EFI_DEVICE_PATH_PROTOCOL* path);

inline ByteView DevicePathBytes(const EFI_DEVICE_PATH_PROTOCOL* path) {
  return ViewBytes(path, MeasureDevicePath(path));
}

inline const EFI_DEVICE_PATH_PROTOCOL* AsDevicePath(ByteView path) {
  return reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(path.data());
}

// Empty when the handle has none.
ByteView DevicePathOfHandle(EFI_HANDLE handle);

// The nodes without the end node: what a longer path to the same device starts with.
ByteView DevicePathPrefix(ByteView path);

Bytes MakeNode(uint8_t type, uint8_t subType, ByteView payload);

// Fills in the header: `MakeNode(PCI_DEVICE_PATH{{}, function, device})`.
template <typename Node>
Bytes MakeNode(const Node& node) {
  return MakeNode(Node::kType, Node::kSubType, DevicePathNode{BytesOf(node)}.Payload());
}

// Each of these gives a path with an end node. An empty view stands for the empty path.
Bytes JoinDevicePaths(ByteView first, ByteView second);
inline Bytes AddDevicePathNode(ByteView path, ByteView node) { return JoinDevicePaths(path, node); }
Bytes BuildFilePathDevicePath(EFI_HANDLE device, std::u16string_view fileName);

// Whether the handle's device is reached over USB.
bool IsUsbDevicePath(EFI_HANDLE handle);

// The short texts of device paths that the driver-health pages show.
#include <gmock/gmock.h>

#include "engine/util/system.h"
#include "platform/base/byte_writer.h"

namespace {

struct Node {
  uint8_t type, subType;
  Bytes payload;
};

// A node's length field includes its 4-byte header, so a payload of 2 bytes gives 6. The node that
// ends the whole path is appended here, so cases list only what comes before it.
Bytes PathOf(std::initializer_list<Node> nodes) {
  ByteWriter path;
  for (const Node& node : nodes) {
    path.U8(node.type).U8(node.subType).U16(static_cast<uint16_t>(4 + node.payload.size())).Bytes(node.payload);
  }
  return path.U8(0x7F).U8(0xFF).U16(4).Take();
}

const Node kPci{1, 1, {0, 2}};  // function 0, device 2
const Node kUsb{3, 5, {3, 0}};  // port 3, interface 0
const Node kAcpi{2, 1, {0x41, 0xD0, 0x0A, 0x03, 0, 0, 0, 0}};

TEST(DevicePathText, OnePiecePerKnownNode) {
  // The PCI text puts the device before the function, the reverse of the node's bytes. The last
  // path is written out by hand because PathOf can't produce a length of 0, which would never
  // advance the walk.
  const struct {
    const char* what;
    Bytes path;
    std::u16string text;
  } cases[] = {
      {"pci and usb", PathOf({kAcpi, kPci, kUsb}), u"PCI(2|0)\\USB(3,0)\\"},
      {"unknown kind by its numbers", PathOf({{5, 1, {1, 0, 0, 0}}}), u"DevicePath(Type 5, SubType 1)"},
      {"end of one instance", PathOf({kPci, {0x7F, 0x01, {}}, kUsb}), u"PCI(2|0)\\USB(3,0)\\"},
      {"old end node ends the path", PathOf({kPci, {0xFF, 0xFF, {}}, kUsb}), u"PCI(2|0)\\|"},
      {"old end of an instance", PathOf({kPci, {0xFF, 0x01, {}}, kUsb}), u"PCI(2|0)\\|USB(3,0)\\"},
      {"zero-length node stops the walk", Bytes{1, 1, 0, 0, 0x7F, 0xFF, 4, 0}, u""},
  };
  for (const auto& c : cases) EXPECT_EQ(DevicePathToShortText(c.path), c.text) << c.what;
}

}  // namespace

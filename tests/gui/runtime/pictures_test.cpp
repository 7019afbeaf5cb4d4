/*
 * Walks through the pictures that the board provides and asks the image store for each. Those of
 * the default set are found by trying every id, and those of the volume by searching its manifest
 * for GUIDs. Both loops count what they met, so that an empty set or a pattern that no longer
 * matches fails the test and does not pass unnoticed.
 */
#include <gmock/gmock.h>

#include <regex>
#include <string>

#include "gui/runtime/image_store.h"
#include "platform/base/protocol.h"
#include "tests/firmware/volume.h"
#include "tests/support/gui_fixture.h"

namespace {

using Pictures = GuiFixture;

// Expects the 36 characters of the usual form, with no check of its own; the pattern below ensures
// the length.
EFI_GUID ParseGuid(const std::string& text) {
  const auto field = [&](size_t start, size_t digits) {
    return static_cast<uint32_t>(std::stoul(text.substr(start, digits), nullptr, 16));
  };
  EFI_GUID guid{field(0, 8), static_cast<uint16_t>(field(9, 4)), static_cast<uint16_t>(field(14, 4)), {}};
  // The last eight bytes are split by a dash after the second, so byte 1 is read at 21 and byte 2
  // at 24.
  for (size_t i = 0; i < 8; ++i) guid.Data4[i] = static_cast<uint8_t>(field((i < 2 ? 19 : 20) + 2 * i, 2));
  return guid;
}

// Every picture that the board ships, in its set or as a file of the volume, comes out of the store.
TEST_F(Pictures, EveryPictureThatTheBoardShipsDecodes) {
  const auto* resources = LocateProtocol<ImageResourceProtocol>();
  ASSERT_NE(resources, nullptr);
  int inSet = 0;
  // The counter is wider than an id because a 16-bit one would wrap after 65535 and the loop would
  // never end.
  for (uint32_t id = 1; id <= UINT16_MAX; ++id) {
    const void* data = nullptr;
    size_t size = 0;
    if (resources->GetImage(&DefaultImageSetGuid, static_cast<uint16_t>(id), &data, &size) != EFI_SUCCESS) continue;
    ++inSet;
    EXPECT_NE(GetImageStore().LoadById(DefaultImageSetGuid, static_cast<uint16_t>(id)), nullptr) << "picture " << id;
  }
  EXPECT_GT(inSet, 50);

  const Bytes manifestBytes = sim::ReadHostFile(BRIX_SOURCE_DIR "/board/volume.toml");
  const std::string manifest(manifestBytes.begin(), manifestBytes.end());
  // The raw entry must follow its GUID with nothing but white space between, line breaks included,
  // and name a .png; other entries are passed over.
  const std::regex file(R"re(guid = "([0-9A-Fa-f-]{36})"\s+raw = "[^"]+\.png")re");
  int files = 0;
  for (auto match = std::sregex_iterator(manifest.begin(), manifest.end(), file); match != std::sregex_iterator();
       ++match, ++files) {
    const std::string guid = (*match)[1];
    EXPECT_NE(GetImageStore().LoadById(ParseGuid(guid), 0), nullptr) << guid;
  }
  EXPECT_GT(files, 5);
}

}  // namespace

// Takes the setup driver's place in the volume and logs what the runtime, the libraries and the board give it.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <mbedtls/sha256.h>
#include <png.h>

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/base/debug.h"
#include "platform/base/firmware_file.h"
#include "platform/base/protocol.h"
#include "platform/base/text.h"
#include "platform/base/variable.h"
#include "platform/protocols/console_control.h"
#include "platform/protocols/image_resource.h"
#include "platform/protocols/pointer_device.h"
#include "platform/protocols/post_manager.h"
#include "platform/protocols/vendor_key.h"
#include "platform/uefi/graphics.h"
#include "platform/uefi/hii.h"

namespace {

constexpr EFI_GUID kTextFont = "10131007-9EDD-469F-A07A-6D875C1FF85F"_guid;
constexpr EFI_STRING_ID kLanguageName = 1;
constexpr uint16_t kTestPicture = 7;

const std::string constructed = Format("%s ran", "a static constructor");

void ProbeRuntime() {
  volatile double angle = std::numbers::pi / 6;
  std::array<uint8_t, 32> digest;
  mbedtls_sha256_ret(reinterpret_cast<const uint8_t*>("abc"), 3, digest.data(), false);
  DebugPrint("runtime: %s, sine %d, digest %02x%02x\n", constructed, std::lround(1000 * std::sin(angle)), digest[0],
             digest[1]);
}

void ProbeOwnFile() {
  const Bytes section = ReadImageFileSection(gImageHandle, EFI_SECTION_FREEFORM_SUBTYPE_GUID).value();
  DebugPrint("section: %s\n", AsciiFromBytes(ByteView(section).subspan(sizeof(EFI_GUID))));

  auto* database = LocateProtocol<EFI_HII_DATABASE_PROTOCOL>();
  auto* strings = LocateProtocol<EFI_HII_STRING_PROTOCOL>();
  EFI_HII_HANDLE handle;
  database->NewPackageList(database, HandleProtocol<EFI_HII_PACKAGE_LIST_PROTOCOL>(gImageHandle), nullptr, &handle);
  const std::string language = AsciiFromBytes(ReadVariable({u"PlatformLang", EFI_GLOBAL_VARIABLE}).value());
  char16_t name[16] = {};
  size_t size = sizeof name;
  strings->GetString(strings, language.c_str(), handle, kLanguageName, name, &size, nullptr);

  const Bytes font = ReadFirmwareSection(kTextFont, EFI_SECTION_RAW).value();
  FT_Library library;
  FT_Face face;
  FT_Init_FreeType(&library);
  FT_New_Memory_Face(library, font.data(), font.size(), 0, &face);
  FT_Set_Pixel_Sizes(face, 0, 18);
  const bool drawn =
      FT_Get_Char_Index(face, name[0]) && !FT_Load_Char(face, name[0], FT_LOAD_RENDER) && face->glyph->bitmap.rows > 0;
  DebugPrint("language: %s, first letter %04X %s\n", language, name[0], drawn ? "drawn" : "missing");
}

// A cut picture makes libpng leave through longjmp.
void ProbePicture() {
  auto* pictures = LocateProtocol<ImageResourceProtocol>();
  const void* data;
  size_t size;
  pictures->LoadImageSet(&DefaultImageSetGuid);
  pictures->GetImage(&DefaultImageSetGuid, kTestPicture, &data, &size);
  for (const size_t length : {size / 2, size}) {
    png_image image{.version = PNG_IMAGE_VERSION};
    uint32_t pixel = 0;
    if (png_image_begin_read_from_memory(&image, data, length)) {
      image.format = PNG_FORMAT_BGRA;
      png_image_finish_read(&image, nullptr, &pixel, 0, nullptr);
    }
    DebugPrint("pixel: %08X\n", pixel);
  }
}

EFI_STATUS LogInput() {
  auto* keys = HandleProtocol<VendorKeyProtocol>(gST->ConsoleInHandle);
  auto* control = LocateProtocol<EFI_CONSOLE_CONTROL_PROTOCOL>();
  auto* pointer = LocateProtocol<PointerDeviceProtocol>();
  const auto& screen = *LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>()->Mode->Info;
  pointer->SetRange(pointer, 0, 0, screen.HorizontalResolution, screen.VerticalResolution);
  pointer->Open(pointer, PointerDeviceProtocol::kNormalSpeed);
  DebugPrint("listening\n");

  for (PointerCode last = PointerCode::kNone;;) {
    TextKeyRecord key;
    if (keys->ReadKey(keys, &key) == EFI_SUCCESS) {
      if (key.scanCode == SCAN_F12) control->LockStdIn(control, u"open");
      DebugPrint("key: %02X %02X shift %X at %d\n", key.scanCode, key.unicodeChar, key.shiftState, key.physicalKey);
    }
    int32_t x, y;
    PointerCode event;
    pointer->Update(pointer);
    pointer->GetPosition(pointer, &x, &y, nullptr);
    pointer->GetEvent(pointer, &event);
    if (std::exchange(last, event) != event) DebugPrint("pointer: %d at %d,%d\n", event, x, y);
    // Slower than the user, so that the pointer's queue has work to do.
    gBS->Stall(100'000);
  }
}

}  // namespace

EFI_STATUS DriverEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  ProbeRuntime();
  ProbeOwnFile();
  ProbePicture();
  static PostManagerProtocol postManager{.RunPostFlow = LogInput};
  return InstallProtocol(&postManager);
}

#include "post/screens/logo.h"

#include "engine/strings/string_images.h"
#include "gfx/codecs/bmp.h"
#include "gfx/codecs/jpeg.h"
#include "platform/base/firmware_file.h"
#include "platform/base/pool.h"
#include "platform/base/protocol.h"
#include "platform/base/scope.h"
#include "platform/base/variable.h"
#include "platform/protocols/board_item_control.h"
#include "platform/protocols/logos.h"
#include "post/flow/consoles.h"
#include "post/flow/post_manager.h"
#include "post/screens/bgrt.h"
#include "post/security/passwords.h"

namespace {

std::optional<gfx::Bitmap> DecodeLogo(ByteView file) {
  constexpr uint16_t kBmpSignature = 0x4D42;
  constexpr uint16_t kJpegSignature = 0xD8FF;
  const uint16_t signature = ReadPadded<uint16_t>(file);
  if (signature == kBmpSignature) return gfx::ConvertBmpToBlt(file);
  return signature == kJpegSignature ? gfx::DecodeJpegToBlt(file) : std::nullopt;
}

bool FitsScreen(const gfx::Bitmap& picture) {
  const Resolution screen = GetScreenResolution();
  return SizeOf(picture).width <= screen.width && SizeOf(picture).height <= screen.height;
}

std::span<EFI_GRAPHICS_OUTPUT_BLT_PIXEL> BltPixels(gfx::Bitmap& picture) {
  return {reinterpret_cast<EFI_GRAPHICS_OUTPUT_BLT_PIXEL*>(picture.Row(0)), picture.Pixels().size()};
}

// Without memory the picture stays as it is.
void ScaleIntoLogoBox(gfx::Bitmap& picture) {
  const Resolution screen = GetScreenResolution();
  int64_t width = LogoBoxSide(screen.width);
  int64_t height = LogoBoxSide(screen.height);
  if (picture.Width() * height < picture.Height() * width) {
    width = picture.Width() * height / picture.Height();
  } else {
    height = picture.Height() * width / picture.Width();
  }
  std::optional<gfx::Bitmap> scaled = gfx::Bitmap::Create(static_cast<int32_t>(width), static_cast<int32_t>(height));
  if (!scaled) return;
  ScaleBitmapBilinear(BltPixels(picture), picture.Width(), picture.Height(), BltPixels(*scaled), width, height);
  picture = std::move(*scaled);
}

// The half of DisplayLogoImage after decoding. False when the picture was too large to be drawn.
bool DisplayLogoPicture(gfx::Bitmap picture, Placement placement, int64_t x, int64_t y, bool fit) {
  if (fit && !LogoScaledMode && !FitsScreen(picture)) SetClosestGraphicsMode(SizeOf(picture));
  LogoResolution = GetScreenResolution();

  if (LogoCaptureActive && LogoScaledMode) {
    ScaleIntoLogoBox(picture);
    if (placement == Placement::kCenterTop) y = LogoTop(LogoResolution.height, picture.Height());
  } else if (!FitsScreen(picture)) {
    return false;
  }
  DrawBltImage(picture, placement, x, y);
  return true;
}

// By the stored variable: the cache may hold an edit that was never saved.
bool WantsNativeResolution() {
  const std::optional record =
      ReadVariableAs<SetupPasswordRecord>({SetupPasswordRecord::kName, SetupPasswordRecord::kGuid});
  return record && record->quietBoot == QuietBoot::kNativeResolutionLogo;
}

// The size of the first detailed timing, where the monitor says that it prefers that one.
Resolution PreferredResolution(const EFI_EDID_ACTIVE_PROTOCOL& edid) {
  struct BaseBlock {
    uint8_t identification[24];
    uint8_t features;
    uint8_t coloursAndTimings[31];
    struct Axis {
      uint8_t activeLow;
      uint8_t blankingLow;
      uint8_t highNibbles;

      uint32_t Active() const { return activeLow + (highNibbles >> 4 << 8); }
    } horizontal, vertical;
  };
  constexpr uint8_t kPrefersFirstTiming = 0x02;
  const std::optional block = edid.Edid ? ReadAt<BaseBlock>({edid.Edid, edid.SizeOfEdid}) : std::nullopt;
  if (!block || !(block->features & kPrefersFirstTiming)) return {};
  return {block->horizontal.Active(), block->vertical.Active()};
}

// False when a picture could not be drawn.
bool DrawBadges(bool mayChangeMode) {
  // A provider is another driver's: one that never runs out of pictures, or does not move on to the next, must not
  // hold up the power-on. Real ones have a picture or two.
  constexpr size_t kMostBadgesPerProvider = 16;
  bool allDrawn = true;
  for (const EFI_HANDLE handle : LocateHandles<EFI_OEM_BADGING_PROTOCOL>()) {
    auto* badging = HandleProtocol<EFI_OEM_BADGING_PROTOCOL>(handle);
    uint32_t instance = 0;
    for (size_t drawn = 0; badging && drawn < kMostBadgesPerProvider; ++drawn) {
      PoolPtr<uint8_t> data;
      uint32_t format = 0;
      size_t size = 0, x = 0, y = 0;
      Placement placement{};
      const uint32_t asked = instance;
      if (EFI_ERROR(badging->GetImage(badging, &instance, &format, data.Out(), &size, &placement, &x, &y))) break;
      if (instance == asked) badging = nullptr;  // the picture is drawn, and it would come again
      allDrawn &=
          !EFI_ERROR(DisplayLogoImage({data.get(), size}, placement, x, y, std::exchange(mayChangeMode, false)));
    }
  }
  return allDrawn;
}

// False when a picture could not be drawn.
bool DrawLogos() {
  LogoBoundingBox = {};
  const ScopedValue capture(LogoCaptureActive, true);
  LocateGraphicsOutput();
  std::optional<gfx::Bitmap> logo = GraphicsOutput ? DecodeLogo(ReadFirmwareFileRawSection(kLogoFile)) : std::nullopt;
  // A logo that cannot be decoded is no logo: the display keeps its mode, and the user still learns how to enter
  // setup, rather than looking at a black screen for the whole wait.
  if (!logo) return DrawBadges(true);

  LogoScaledMode = WantsNativeResolution();
  if (LogoScaledMode) SelectQuietBootGraphicsMode();
  DisplayLogoPicture(std::move(*logo), LogoScaledMode ? Placement::kCenterTop : Placement::kCenter, 0, 0, true);
  return DrawBadges(false);
}

void DrawSetupPrompt() {
  constexpr EFI_GRAPHICS_OUTPUT_BLT_PIXEL kGrey{0x98, 0x98, 0x98};
  constexpr int64_t kBottomMargin = 60;
  const std::optional items = ReadVariableAs<BoardItemControl>({BoardItemControl::kName, BoardItemControl::kGuid});
  if (IsLargeScreen() || !items || !items->setupPrompt) return;
  DisplayGraphicsText(u"Please press DEL or F2 to enter UEFI BIOS setting", 0, kBottomMargin, Placement::kCenterBottom,
                      kGrey, {});
}

}  // namespace

void TrackLogoBounds(const gfx::Rect& drawn) { LogoBoundingBox = LogoBoundingBox.United(drawn); }

EFI_STATUS DisplayLogoImage(std::span<const uint8_t> file, Placement placement, int64_t x, int64_t y, bool fit,
                            Resolution* size) {
  LocateGraphicsOutput();
  std::optional<gfx::Bitmap> picture = GraphicsOutput ? DecodeLogo(file) : std::nullopt;
  if (!picture) return EFI_UNSUPPORTED;
  const Resolution decoded = SizeOf(*picture);
  const bool drawn = DisplayLogoPicture(std::move(*picture), placement, x, y, fit);
  if (size) *size = drawn ? decoded : Resolution{};
  return EFI_SUCCESS;
}

bool IsLargeScreen() {
  constexpr Resolution kUltraHighDefinition{3840, 2160};
  const Resolution screen = GetScreenResolution();
  return screen.width >= kUltraHighDefinition.width || screen.height >= kUltraHighDefinition.height;
}

void DisplayLargeScreenImage(std::span<const uint8_t> file) {
  LogoScaledMode = false;
  const ScopedValue capture(LogoCaptureActive, true);
  DisplayLogoImage(file, Placement::kCenterBottom, 0, 0, true);
}

std::vector<uint8_t> ReadFirmwareFileRawSection(const EFI_GUID& file) {
  return ReadFirmwareSection(file, EFI_SECTION_RAW).value_or(Bytes{});
}

void ShowPostLogo() {
  if (DrawLogos()) {
    if (LogoScaledMode) InstallBgrtTable(LogoBoundingBox, false);
    DrawSetupPrompt();
  }
  if (GraphicsOutput) LogoResolution = GetScreenResolution();
}

void ShowLargeScreenLogo() {
  if (!IsLargeScreen()) return;
  const std::vector<uint8_t> file = ReadFirmwareFileRawSection(kLargeScreenLogoFile);
  if (!file.empty()) DisplayLargeScreenImage(file);
}

void SelectQuietBootGraphicsMode() {
  constexpr Resolution kSafeResolution{1024, 768};
  const EFI_HANDLE handle = FindDisplayHandle();
  auto* display = HandleProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>(handle);
  if (!display) return;

  Resolution native;
  if (const auto* edid = HandleProtocol<EFI_EDID_ACTIVE_PROTOCOL>(handle)) {
    if (!WantsNativeResolution()) return ClearGraphicsScreen();
    native = PreferredResolution(*edid);
  }

  std::optional<uint32_t> exact, sameShape, safe;
  const std::vector modes = ListGraphicsModes(*display);
  for (uint32_t mode = 0; mode < modes.size(); ++mode) {
    if (modes[mode] == kSafeResolution) safe = mode;
    if (!modes[mode] || native.width == 0 || native.height == 0) continue;
    if (modes[mode] == native) exact = mode;
    if (modes[mode]->width * native.height == modes[mode]->height * native.width) sameShape = mode;
  }
  const std::optional<uint32_t> chosen = exact ? exact : sameShape ? sameShape : safe;
  if (!chosen) return;
  SetGraphicsMode(*display, *chosen);
  ClearGraphicsScreen();
}

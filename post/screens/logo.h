// The logos of the power-on screen.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "post/screens/graphics.h"

// While this is set, what DrawBltImage draws counts as part of the logo.
inline bool LogoCaptureActive = false;
// Such pictures are scaled to the display, and the logo is handed on to the operating system.
inline bool LogoScaledMode = true;
// The mode that the logo was drawn in, which the operating system is started in too.
inline Resolution LogoResolution;
inline gfx::Rect LogoBoundingBox;

// Operating systems expect a logo that takes at most 40 % of each side, with its centre 38.2 % down the screen.
constexpr int32_t LogoBoxSide(int32_t screenSide) { return screenSide * 4 / 10; }
constexpr int32_t LogoTop(int32_t screenHeight, int32_t logoHeight) {
  return screenHeight * 382 / 1000 - logoHeight / 2;
}

void TrackLogoBounds(const gfx::Rect& drawn);

// Draws a BMP or JPEG file. With `fit`, a picture too large for the screen changes the mode; one that still does not
// fit is not drawn. `size` receives the size of the picture in its file, or nothing (0 by 0) when it was not drawn.
EFI_STATUS DisplayLogoImage(std::span<const uint8_t> file, Placement placement, int64_t x, int64_t y, bool fit,
                            Resolution* size = nullptr);

// At least 3840 wide or 2160 high.
bool IsLargeScreen();
// Unscaled, at the bottom of the screen.
void DisplayLargeScreenImage(std::span<const uint8_t> file);

// From any firmware volume. Empty when there is no such file.
std::vector<uint8_t> ReadFirmwareFileRawSection(const EFI_GUID& file);

// These two handle HOOK_SHOW_POST_LOGO.
void ShowPostLogo();
void ShowLargeScreenLogo();

// Sets the display's native mode. Handles HOOK_BEFORE_LEGACY_BOOT and HOOK_BEFORE_UEFI_BOOT too.
void SelectQuietBootGraphicsMode();

// The GUI's fonts, which are files of the firmware volumes.
#pragma once

#include <array>
#include <optional>

#include "gfx/paint.h"
#include "platform/uefi/types.h"

inline constexpr std::array<EFI_GUID, 3> GuiFontFileGuids = {{
    "10131007-9EDD-469F-A07A-6D875C1FF85F"_guid,
    "5C617E2E-B148-41C2-A6BA-886BC6A09420"_guid,
    "F1D5B606-ABF8-4DD1-93F3-165EFB07C8A1"_guid,
}};

// Skips a file that is missing or is no font. Also makes the built-in font the default typeface, and the Latin face of
// a font whose curly quotes are full-width.
void LoadGuiFonts();
void UnloadGuiFonts();

// The font of that file, else the first that was loaded, else null, which stands for the built-in one.
gfx::Typeface* FindGuiFont(const std::optional<EFI_GUID>& file);

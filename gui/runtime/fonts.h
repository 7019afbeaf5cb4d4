// The GUI's fonts, which are files of the firmware volumes.
#pragma once

#include <array>
#include <optional>

#include "gfx/paint.h"
#include "platform/uefi/types.h"

inline constexpr std::array<EFI_GUID, 3> GuiFontFileGuids = {{
    {0x10131007, 0x9EDD, 0x469F, {0xA0, 0x7A, 0x6D, 0x87, 0x5C, 0x1F, 0xF8, 0x5F}},
    {0x5C617E2E, 0xB148, 0x41C2, {0xA6, 0xBA, 0x88, 0x6B, 0xC6, 0xA0, 0x94, 0x20}},
    {0xF1D5B606, 0xABF8, 0x4DD1, {0x93, 0xF3, 0x16, 0x5E, 0xFB, 0x07, 0xC8, 0xA1}},
}};

// Skips a file that is missing or is no font. Also makes the built-in font the default typeface.
void LoadGuiFonts();
void UnloadGuiFonts();

// The font of that file, else the first that was loaded, else null, which stands for the built-in one.
gfx::Typeface* FindGuiFont(const std::optional<EFI_GUID>& file);

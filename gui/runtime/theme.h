// The colours of the graphical setup: charcoal surfaces, one cyan accent, white text.
#pragma once

#include "gfx/color.h"

namespace theme {

// Surfaces, from the deepest to the highest.
inline constexpr gfx::Color kBackdrop = 0xFF141516;
inline constexpr gfx::Color kBackground = 0xFF1D1E1F;
inline constexpr gfx::Color kPanel = 0xFF2B2C2D;
inline constexpr gfx::Color kRaised = 0xFF393B3D;
inline constexpr gfx::Color kHover = 0xFF45484B;
inline constexpr gfx::Color kBorder = 0xFF55595C;
// Laid over a page while a dialog is open.
inline constexpr gfx::Color kScrim = 0xB0000000;

inline constexpr gfx::Color kAccent = 0xFF1CECFE;
// The fill behind whatever has the focus; white text stays readable on it.
inline constexpr gfx::Color kFocusFill = 0xFF15505A;

inline constexpr gfx::Color kText = 0xFFFFFFFF;
inline constexpr gfx::Color kTextMuted = 0xFFB4B9BD;
inline constexpr gfx::Color kTextDisabled = 0xFF7C8185;
inline constexpr gfx::Color kTextOnAccent = 0xFF0B1416;
// The text and frame of a dialog button or fan page control that cannot be used.
inline constexpr gfx::Color kControlDisabled = 0xFF727271;

inline constexpr gfx::Color kSuccess = 0xFF4CD98A;
inline constexpr gfx::Color kWarning = 0xFFFFC24B;
inline constexpr gfx::Color kError = 0xFFFF5C6C;

inline constexpr gfx::Color kTooltip = 0xFFFFFFFF;
inline constexpr gfx::Color kTooltipText = 0xFF000000;

}  // namespace theme

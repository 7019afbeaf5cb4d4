// The devices under the text screen: the console's modes and cursor, and the display that it is drawn on.
#pragma once

#include <optional>

#include "platform/uefi/graphics.h"
#include "textui/screen/screen_buffer.h"

struct EFI_CONSOLE_CONTROL_PROTOCOL;

// Null until the power-on flow has found them.
inline EFI_GRAPHICS_OUTPUT_PROTOCOL* GraphicsOutput = nullptr;
inline EFI_CONSOLE_CONTROL_PROTOCOL* ConsoleControl = nullptr;

// The size of the console's current mode.
std::optional<TextLayout> QueryConsoleLayout();

// Popups are centred on the layout, so a console smaller than it decides it; the image starts afresh then.
// A console whose mode was set before the display changed its resolution is set again first.
void FitTextLayoutToConsole();

// Sets the mode of ScreenColumns by ScreenRows. Without one, both become the kFallbackLayout in mode 0.
EFI_STATUS SelectTextMode();

// A console lays its text out on the display as it was when its mode was set: after the display's resolution
// changes, its text stays in the top left corner of the screen until a mode is set again.
void NoteDisplayResolutionChanged();
bool ConsoleModeIsStale();

// Each of these does nothing when its device is missing.
void SwitchConsoleToText();
void SwitchConsoleToGraphics();
void ClearGraphicsScreen();
void ClearConsole(uint8_t attribute);
void SetConsoleAttribute(uint8_t attribute);
void ShowCursor(bool visible);
void ShowCursorAt(size_t column, size_t row);

// Puts the console's attribute and the visibility of its cursor back when a scope ends.
class ScopedConsoleLook {
 public:
  ScopedConsoleLook();
  ~ScopedConsoleLook();
  ScopedConsoleLook(const ScopedConsoleLook&) = delete;
  ScopedConsoleLook& operator=(const ScopedConsoleLook&) = delete;

 private:
  EFI_SIMPLE_TEXT_OUTPUT_MODE mode_{};
};

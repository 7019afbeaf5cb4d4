#include "textui/screen/console.h"

#include "platform/protocols/console_control.h"
#include "platform/uefi/services.h"

namespace {

bool consoleModeStale = false;

std::optional<TextLayout> QueryLayout(int32_t mode) {
  TextLayout layout{};
  if (EFI_ERROR(gST->ConOut->QueryMode(gST->ConOut, mode, &layout.columns, &layout.rows))) return std::nullopt;
  return layout;
}

}  // namespace

std::optional<TextLayout> QueryConsoleLayout() {
  return gST->ConOut ? QueryLayout(gST->ConOut->Mode->Mode) : std::nullopt;
}

void FitTextLayoutToConsole() {
  if (consoleModeStale) SelectTextMode();
  const std::optional<TextLayout> console = QueryConsoleLayout();
  if (!console || (console->columns >= ScreenColumns && console->rows >= ScreenRows)) return;
  SetTextLayout({std::min(console->columns, ScreenColumns), std::min(console->rows, ScreenRows)});
  ClearScreenBuffer();
  ForgetConsoleContents();
}

EFI_STATUS SelectTextMode() {
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* console = gST->ConOut;
  if (!console) return EFI_SUCCESS;
  console->Reset(console, false);
  ForgetConsoleContents();
  consoleModeStale = false;

  int32_t mode = 0;
  while (mode < console->Mode->MaxMode && QueryLayout(mode) != TextLayout{ScreenColumns, ScreenRows}) ++mode;
  if (mode < console->Mode->MaxMode && !EFI_ERROR(console->SetMode(console, mode))) return EFI_SUCCESS;
  SetTextLayout(kFallbackLayout);
  return console->SetMode(console, 0);
}

void NoteDisplayResolutionChanged() { consoleModeStale = true; }

bool ConsoleModeIsStale() { return consoleModeStale; }

void SwitchConsoleToText() {
  if (ConsoleControl) ConsoleControl->SetMode(ConsoleControl, EfiConsoleControlScreenText);
}

void SwitchConsoleToGraphics() {
  if (ConsoleControl) ConsoleControl->SetMode(ConsoleControl, EfiConsoleControlScreenGraphics);
}

void ClearGraphicsScreen() {
  if (!GraphicsOutput) return;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL black{};
  const EFI_GRAPHICS_OUTPUT_MODE_INFORMATION& mode = *GraphicsOutput->Mode->Info;
  GraphicsOutput->Blt(GraphicsOutput, &black, EfiBltVideoFill, 0, 0, 0, 0, mode.HorizontalResolution,
                      mode.VerticalResolution, 0);
  ForgetConsoleContents();
}

void ClearConsole(uint8_t attribute) {
  if (!gST->ConOut) return;
  ShowCursor(false);
  SetConsoleAttribute(attribute);
  gST->ConOut->ClearScreen(gST->ConOut);
  ForgetConsoleContents();
}

void SetConsoleAttribute(uint8_t attribute) {
  if (gST->ConOut) gST->ConOut->SetAttribute(gST->ConOut, attribute);
}

void ShowCursor(bool visible) {
  if (gST->ConOut) gST->ConOut->EnableCursor(gST->ConOut, visible);
}

void ShowCursorAt(size_t column, size_t row) {
  if (gST->ConOut) gST->ConOut->SetCursorPosition(gST->ConOut, column, row);
  ShowCursor(true);
}

ScopedConsoleLook::ScopedConsoleLook() {
  if (gST->ConOut) mode_ = *gST->ConOut->Mode;
}

ScopedConsoleLook::~ScopedConsoleLook() {
  SetConsoleAttribute(static_cast<uint8_t>(mode_.Attribute));
  ShowCursor(mode_.CursorVisible);
}

#include "post/screens/post_screen.h"

#include "engine/hooks/hooks.h"
#include "platform/protocols/logos.h"
#include "post/boot/boot_options.h"
#include "post/flow/boot_flow.h"
#include "post/flow/consoles.h"
#include "post/flow/hot_keys.h"
#include "post/flow/post_manager.h"
#include "post/screens/bgrt.h"
#include "post/screens/logo.h"
#include "post/screens/post_messages.h"
#include "post/screens/progress_bar.h"
#include "post/security/passwords.h"
#include "textui/screen/boxes.h"

namespace {

constexpr size_t POST_TEXT_CELL_WIDTH = 8;
constexpr size_t POST_TEXT_CELL_HEIGHT = 19;

// A console smaller than the layout decides it; a larger one is switched to it, unless the logo is to stay. So is a
// console whose mode no longer matches the display's resolution.
void FitLayoutToConsole(bool maySwitchMode) {
  if (maySwitchMode && ConsoleModeIsStale()) SelectTextMode();
  const TextLayout console = QueryConsoleLayout().value_or(kFallbackLayout);
  if (console.columns > ScreenColumns && console.rows > ScreenRows) {
    if (maySwitchMode) SelectTextMode();
    return;
  }
  RelayoutPostMessageText(console.columns, ScreenColumns);
  SetTextLayout({std::min(console.columns, ScreenColumns), std::min(console.rows, ScreenRows)});
}

// Returns the text rows that it covers: none when it was too large to be drawn, so that the sign-on still shows.
size_t DrawTextScreenLogo() {
  if (!GraphicsOutput) return 0;
  const std::vector<uint8_t> file = ReadFirmwareFileRawSection(kTextScreenLogoFile);
  if (file.empty()) return 0;
  const Resolution screen = GetScreenResolution();
  Resolution size;
  DisplayLogoImage(file, Placement::kLeftTop, CenteredStart(screen.width, ScreenColumns * POST_TEXT_CELL_WIDTH),
                   CenteredStart(screen.height, ScreenRows * POST_TEXT_CELL_HEIGHT), false, &size);
  ClearBootLogoDisplayedStatus();
  return (size.height + POST_TEXT_CELL_HEIGHT - 1) / POST_TEXT_CELL_HEIGHT;
}

}  // namespace

void InitPostScreen() {
  ConsoleControl = NoticedConsoleControl();
  BuildLanguageList();
  const std::optional<SetupPasswordRecord> record = ReadPasswordRecord();
  LogoShown = record && record->quietBoot != QuietBoot::kTextScreen;
  if (gST->ConOut) FitLayoutToConsole(!LogoShown);
  HookCheckBootPassword();

  if (IsGraphicsConsolePresent() && LogoShown) {
    PostStatus = PostPhase::kLogoScreen;
    SwitchConsoleToGraphics();
    HookShowPostLogo();
    PostProgressBar.AllowDrawing();
    if (PostProgressBar.IsSetUp()) AdvanceProgressBar();
  }
  if (gST->ConOut) {
    if (!LogoShown || !GraphicsOutput) {
      EraseLogo();
      RedrawPostScreen();
    }
    HookPostScreenReady();
  }
  StartPostHotKeyTimer();
}

void RedrawPostScreen() {
  if (!gST->ConOut) return;
  const bool pastPost = PostStatus > PostPhase::kGraphicalSetup;
  if (!pastPost) PostStatus = PostPhase::kTextScreen;
  SwitchConsoleToText();
  FitLayoutToConsole(true);
  // A graphics console clears the whole display, so this comes before the logo and not again after it.
  ClearConsole(kGrayOnBlack);
  if (pastPost) return ClearBootLogoDisplayedStatus();
  DirtyRows.reset();
  ReservePostLogoRows(DrawTextScreenLogo());
  HookPostScreenRedrawn();
}

void EraseLogo() {
  ClearGraphicsScreen();
  ClearBootLogoDisplayedStatus();
}

EFI_STATUS InitPostMessageArea() {
  ResetPostMessageWindow();
  return ApplyOsIndications();
}

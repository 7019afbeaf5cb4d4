// Console control, which OVMF lacks. Text and graphics share one screen here, so a mode only governs the text cursor.

#include <string>

#include "board/entries.h"
#include "platform/base/protocol.h"
#include "platform/protocols/console_control.h"
#include "platform/uefi/console.h"
#include "platform/uefi/graphics.h"

namespace board {
namespace {

// While it is engaged, the console's two key readers are replaced by ones that only listen for the password.
struct KeyboardLock {
  bool engaged = false;
  std::u16string password;
  std::u16string typed;
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* console = nullptr;
  decltype(EFI_SIMPLE_TEXT_INPUT_PROTOCOL::ReadKeyStroke) readKey = nullptr;
  decltype(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL::ReadKeyStrokeEx) readKeyEx = nullptr;
} keyboardLock;

EFI_CONSOLE_CONTROL_SCREEN_MODE screenMode = EfiConsoleControlScreenText;

void Unlock() {
  gST->ConIn->ReadKeyStroke = keyboardLock.readKey;
  keyboardLock.console->ReadKeyStrokeEx = keyboardLock.readKeyEx;
  keyboardLock = {};
}

EFI_STATUS ListenForPassword() {
  EFI_KEY_DATA key;
  while (keyboardLock.engaged && keyboardLock.readKeyEx(keyboardLock.console, &key) == EFI_SUCCESS) {
    const char16_t character = key.Key.UnicodeChar;
    if (character == CHAR_CARRIAGE_RETURN) {
      if (keyboardLock.typed == keyboardLock.password) Unlock();
      keyboardLock.typed.clear();
    } else if (character != CHAR_NULL && keyboardLock.typed.size() <= keyboardLock.password.size()) {
      keyboardLock.typed.push_back(character);
    }
  }
  return EFI_NOT_READY;
}

EFI_STATUS LockStdIn(EFI_CONSOLE_CONTROL_PROTOCOL*, const char16_t* password) {
  if (!password) return EFI_INVALID_PARAMETER;
  if (keyboardLock.engaged) return EFI_ACCESS_DENIED;
  auto* console = HandleProtocol<EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL>(gST->ConsoleInHandle);
  if (!console) return EFI_DEVICE_ERROR;
  keyboardLock = {true, password, {}, console, gST->ConIn->ReadKeyStroke, console->ReadKeyStrokeEx};
  gST->ConIn->ReadKeyStroke = [](auto*, auto*) { return ListenForPassword(); };
  console->ReadKeyStrokeEx = [](auto*, auto*) { return ListenForPassword(); };
  return EFI_SUCCESS;
}

bool GraphicsExists() { return LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>() != nullptr; }

EFI_STATUS GetMode(EFI_CONSOLE_CONTROL_PROTOCOL*, EFI_CONSOLE_CONTROL_SCREEN_MODE* mode, bool* graphicsExists,
                   bool* stdInLocked) {
  if (!mode) return EFI_INVALID_PARAMETER;
  *mode = screenMode;
  if (graphicsExists) *graphicsExists = GraphicsExists();
  if (stdInLocked) *stdInLocked = keyboardLock.engaged;
  return EFI_SUCCESS;
}

EFI_STATUS SetMode(EFI_CONSOLE_CONTROL_PROTOCOL*, EFI_CONSOLE_CONTROL_SCREEN_MODE mode) {
  if (mode > EfiConsoleControlScreenGraphics) return EFI_INVALID_PARAMETER;
  if (mode == EfiConsoleControlScreenGraphics) {
    if (!GraphicsExists()) return EFI_UNSUPPORTED;
    gST->ConOut->EnableCursor(gST->ConOut, false);
  }
  screenMode = mode;
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS ConsoleControlEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  static EFI_CONSOLE_CONTROL_PROTOCOL control{GetMode, SetMode, LockStdIn};
  return InstallProtocol(&control);
}

}  // namespace board

#include "textui/popups/prompt.h"

#include "engine/hooks/hooks.h"
#include "engine/strings/hii_strings.h"
#include "platform/base/bytes.h"
#include "platform/protocols/post_screen_delegate.h"
#include "textui/input/keys.h"
#include "textui/screen/boxes.h"
#include "textui/screen/console.h"
#include "textui/screen/text.h"
#include "textui/upcalls.h"

namespace {

void EchoPassword(PromptField field, size_t typed, size_t capacity) {
  DrawString(field.column, field.row, std::u16string(typed, u'*').append(capacity - typed, u' '), kKeepAttribute);
  AddDirtyRow(field.row);
  FlushScreenBuffer();
  ShowCursorAt(field.column + std::min(typed, Remaining(capacity, 1)), field.row);
}

// Type-ahead counts here, because people type their passwords fast.
TextKeyRecord PollForKey() {
  constexpr size_t kPauseMicroseconds = 1000;
  TextKeyRecord key;
  while (EFI_ERROR(ReadKey(key))) gBS->Stall(kPauseMicroseconds);
  return key;
}

}  // namespace

PromptField DrawPromptFrame(uint16_t token, size_t fieldWidth) {
  PromptField field;
  if (PostScreenDelegateProtocol* delegate = LocatePostScreenDelegate()) {
    delegate->DrawPromptFrame(token, fieldWidth, &field.column, &field.row);
    return field;
  }

  SwitchConsoleToText();
  const std::optional<TextLayout> console = QueryConsoleLayout();
  if (!console) SetTextLayout(kFallbackLayout);
  if (console && (*console != TextLayout{ScreenColumns, ScreenRows} || ConsoleModeIsStale())) SelectTextMode();
  ClearGraphicsScreen();
  FlushScreenBuffer();

  const std::u16string text = token == kInvalidStringToken ? u"" : LoadDriverString(token);
  const size_t wanted = std::max(fieldWidth + 4, text.empty() ? 0 : TextColumns(text) + 6);
  const size_t width = std::min(wanted, ScreenColumns - 2);
  const size_t lines = (wanted + width - 1) / width;
  const size_t top = CenteredStart(ScreenRows, 5);
  const size_t left = CenteredStart(ScreenColumns, width + 2);
  DrawShadowBox(left, top, width, lines + 4, kWhiteOnBlue, true, false);
  DrawWrappedText(left + 2, top, width - 3, lines, text, kKeepAttribute);

  field = {.column = CenteredStart(ScreenColumns, width) + 1, .row = top + lines + 1};
  AddDirtyRows(top, field.row + 2);
  FlushScreenBuffer();
  return field;
}

void ShowPromptLine(size_t width, uint16_t token, PromptField field, bool wait) {
  if (PostScreenDelegateProtocol* delegate = LocatePostScreenDelegate()) {
    return delegate->ShowPromptLine(width, token, field.column, field.row, wait);
  }
  const std::u16string text = LoadDriverString(token);
  FillBox(field.column, field.row, width, 1, kWhiteOnBlue);
  DrawString(field.column, field.row, text, kKeepAttribute);
  AddDirtyRows(Remaining(field.row, 2), field.row + 2);
  FlushScreenBuffer();
  if (!wait) return;
  while (WaitForKeyStroke().UnicodeChar != CHAR_CARRIAGE_RETURN) continue;
  DrawBlanks(field.column, field.row, TextColumns(text), kKeepAttribute);
}

EFI_STATUS ReadPasswordField(std::span<char16_t> buffer, PromptField field) {
  if (buffer.empty()) return EFI_INVALID_PARAMETER;
  const size_t capacity = buffer.size() - 1;
  WipeMemory(buffer.data(), buffer.size_bytes());
  if (PostScreenDelegateProtocol* delegate = LocatePostScreenDelegate()) {
    return delegate->ReadPasswordField(buffer.data(), capacity, field.column, field.row, nullptr);
  }

  FillBox(field.column, field.row, capacity, 1, kBlueOnGray);
  for (size_t typed = 0;;) {
    EchoPassword(field, typed, capacity);
    const TextKeyRecord key = PollForKey();
    const bool escape = key.unicodeChar == CHAR_NULL && key.scanCode == SCAN_ESC;
    if (escape || key.unicodeChar == CHAR_CARRIAGE_RETURN) {
      DropPendingKeys();
      if (escape) WipeMemory(buffer.data(), buffer.size_bytes());
      return escape ? EFI_ABORTED : EFI_SUCCESS;
    }
    if (key.unicodeChar == CHAR_BACKSPACE && typed != 0) {
      buffer[--typed] = 0;
    } else if (IsPrintableAscii(key.unicodeChar) && typed < capacity) {
      buffer[typed++] = key.unicodeChar;
    } else if (IsPrintableAscii(key.unicodeChar) || (key.unicodeChar == CHAR_NULL && key.scanCode == SCAN_NULL)) {
      HookKeyRejected();
    }
  }
}

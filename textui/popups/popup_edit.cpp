#include "textui/popups/popup_edit.h"

#include "engine/browser/questions.h"
#include "engine/hooks/hooks.h"
#include "platform/base/status.h"
#include "textui/input/input_reader.h"
#include "textui/input/keys.h"
#include "textui/screen/boxes.h"
#include "textui/screen/console.h"
#include "textui/screen/text.h"

EFI_STATUS TextPopupEdit::Initialize(const ControlRecord& question) {
  RETURN_IF_ERROR(TextPopupBase::Initialize(question));
  TakePopupColors();
  LoadTitle(record.handle, IfrGetPromptToken(record.opcode));

  const size_t maximum = IfrGetMaximum(record.opcode);
  const size_t wanted = std::max(TextColumns(title.value_or(u"")), maximum) + 4;
  width = std::min(wanted, std::max<size_t>(Remaining(ScreenColumns, kScreenMargin), 1));
  height = std::min((wanted - 1) / width + maximum / width + 3, ScreenRows - 1);
  text_ = SecretText(maximum);
  savedText_ = SecretText(maximum);
  savedScreen_ = SaveScreenBuffer();
  return EFI_SUCCESS;
}

std::u16string TextPopupEdit::ShownText() const {
  return masked_ ? std::u16string(text_.Length(), u'*') : std::u16string(text_.View());
}

EFI_STATUS TextPopupEdit::OnDraw() {
  TextPopupBase::Draw();
  const size_t inner = Remaining(width, 2);
  const size_t end = row + Remaining(height, 1);
  size_t lineRow = row + std::max<size_t>(Remaining(height, text_.Capacity() / std::max<size_t>(width, 1) + 2), 1);
  size_t lastColumns = 0;
  for (const std::u16string& line : WrapTextToWidth(ShownText(), inner)) {
    if (lineRow >= end) break;
    DrawString(column + 1, lineRow++, line, Attribute());
    lastColumns = TextColumns(line);
  }
  // The cursor marks the last character; after an empty line it starts the next row.
  const bool onLastCharacter = lastColumns != 0 && lastColumns <= inner;
  cursorColumn_ = column + (onLastCharacter ? lastColumns : 1);
  cursorRow_ = onLastCharacter ? lineRow - 1 : lineRow;
  AddDirtyPopupRows();
  return EFI_SUCCESS;
}

EFI_STATUS TextPopupEdit::OnAction(TEXT_ACTION& action) {
  if (!action.IsKey() && !action.IsPointer()) return EFI_UNSUPPORTED;
  BROWSER_ACTION code = action.Code();
  const bool click = code == BROWSER_ACTION_POINTER_CLICK || code == BROWSER_ACTION_SELECT;
  if (action.IsPointer() && click && !Contains(action.pointer)) code = BROWSER_ACTION_ESCAPE;

  switch (code) {
    case BROWSER_ACTION_LEFT:
    case BROWSER_ACTION_RIGHT:
    case BROWSER_ACTION_UP:
    case BROWSER_ACTION_DOWN:
    case BROWSER_ACTION_NEXT_FIELD: break;
    case BROWSER_ACTION_SELECT:
    case BROWSER_ACTION_ESCAPE: Finish(code == BROWSER_ACTION_SELECT); break;
    case BROWSER_ACTION_BACKSPACE:
      if (!text_.IsEmpty()) BeginChange();
      text_.RemoveLast();
      break;
    default:
      if (action.IsKey()) Type(action.key);
  }
  Draw();
  return EFI_SUCCESS;
}

void TextPopupEdit::BeginChange() {
  if (!std::exchange(editing, true)) savedText_.Assign(text_.View());
}

void TextPopupEdit::Type(const TextKeyRecord& key) {
  const char16_t character = key.unicodeChar;
  const bool lockKey =
      key.physicalKey == EfiKeyCapsLock || key.physicalKey == EfiKeyNLck || key.physicalKey == EfiKeySLck;
  if (character == CHAR_NULL && (lockKey || key.scanCode == SCAN_NULL)) return;
  const bool allowed = masked_ ? IsPrintableAscii(character) : character >= u' ';
  if (!allowed || text_.Length() == text_.Capacity()) return HookKeyRejected();
  BeginChange();
  text_.Append(character);
}

void TextPopupEdit::Finish(bool accepted) {
  if (std::exchange(editing, false) && !accepted) text_.Assign(savedText_.View());
  if (!accepted) return Report(nullptr);
  Report({.kind = CONTROL_EVENT_VALUE,
          .variable = record.variable,
          .offset = IfrGetStorageOffset(record),
          .value = text_.Padded()});
}

bool TextPopupEdit::RunStringEditPopup() {
  std::optional<bool> accepted;
  SetCallback([&](TextObject&, const ControlCallbackRecord* entered) { accepted = entered != nullptr; });
  const ScopedConsoleLook look;
  for (TextInputReader reader; !accepted; HandleAction(reader.WaitForKey())) {
    Draw();
    FlushScreenBuffer();
    SetConsoleAttribute(Attribute());
    ShowCursorAt(cursorColumn_, cursorRow_);
  }
  SetCallback(nullptr);
  return *accepted;
}

#include "gui/pages/dialogs/message_box.h"

#include "engine/strings/hii_strings.h"
#include "gui/binding/page_display.h"
#include "gui/pages/dialogs/dialog_frame.h"
#include "gui/widgets/upcalls.h"

namespace {

DialogButtons ButtonsOf(uint8_t kind) {
  switch (kind & MESSAGE_BOX_STYLE_MASK) {
    case MESSAGE_BOX_OK: return DialogButtons::kOk;
    case MESSAGE_BOX_YES_NO: return DialogButtons::kYesNo;
    default: return DialogButtons::kOkCancel;
  }
}

}  // namespace

uint8_t ShowMessageBox(std::u16string_view title, std::u16string_view message, uint8_t kind) {
  uint8_t answer = kMessageBoxDeclined;
  RunModalDialog(BuildConfirmDialog({
      .title = std::u16string(title),
      .message = std::u16string(message),
      .buttons = ButtonsOf(kind),
      .accept =
          [&answer] {
            answer = kMessageBoxConfirmed;
            ClosePopupPage();
          },
      .decline = ClosePopupPage,
  }));
  return answer;
}

uint8_t ShowMessageBox(const MessageBoxDescriptor& texts, uint8_t kind) {
  return ShowMessageBox(LoadHiiString(texts.handle, texts.title), LoadHiiString(texts.handle, texts.message), kind);
}

uint8_t ShowMessageBoxTokens(EFI_STRING_ID title, EFI_STRING_ID message, uint8_t kind) {
  return ShowMessageBoxTokenString(title, LoadDriverString(message), kind);
}

uint8_t ShowMessageBoxTokenString(EFI_STRING_ID title, std::u16string_view message, uint8_t kind) {
  return ShowMessageBox(LoadDriverString(title), message, kind);
}

EFI_STATUS GuiDisplayMessageBox(const char16_t* title, const char16_t* message, uint8_t kind, uint8_t* answer) {
  const uint8_t chosen = ShowMessageBox(title ? title : u"", message ? message : u"", kind);
  if (answer) *answer = chosen;
  return EFI_SUCCESS;
}

void ShowInvalidInputNotice(ItemDescriptor* item) {
  ShowMessageBox(MessageBoxDescriptorTable[MSGBOX_INVALID_INPUT_RANGE], MESSAGE_BOX_OK);
  if (!item) return;
  // The edit box may belong to a dialog rather than to the current page.
  ItemNode* page = &item->node;
  while (page->parent) page = page->parent;
  if (page->widget) ShowPage(page, item);
}

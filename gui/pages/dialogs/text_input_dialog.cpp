/*
 * Runs a modal dialog with one edit box and reports whether the user accepted the text. The first
 * overload works on a string; the second wraps it for callers with a raw character buffer, copying
 * the text in before the dialog and out after it. Both OK and the edit box end in the same accept
 * callback, while Cancel just closes the page.
 */
#include "gui/pages/dialogs/text_input_dialog.h"

#include <utility>

#include "engine/strings/hii_strings.h"
#include "generated/strings.h"
#include "gui/binding/page_display.h"
#include "gui/pages/dialogs/dialog_frame.h"
#include "gui/pages/hii_format.h"
#include "gui/pages/styles.h"
#include "platform/base/text.h"

bool ShowTextInputDialog(std::u16string title, std::u16string prompt, std::u16string& text, size_t maxLength) {
  constexpr ItemId kEditBox = DIALOG_FIRST_OWN_ITEM;
  bool accepted = false;
  const auto accept = [&accepted] {
    accepted = true;
    ClosePopupPage();
  };
  // OK does not accept by itself: it hands the edit box a select key, so `accepted` is set in one
  // place, the box's callback.
  const auto commit = [](ItemDescriptor& button) {
    FindItemById(*button.node.parent, kEditBox)->widget->HandleKey(BROWSER_ACTION_SELECT);
  };

  std::unique_ptr<ItemNode> dialog = BuildDialogFrame(ClosePopupPage, 400);
  AppendTemplateRows(
      *dialog,
      {
          {kUnnamed, kNoParent, WIDGET_TEXT, ItemBinding{.text = title}, TextStyle(18) + Wrapped(222, 239, 512)},
          {kUnnamed, kNoParent, WIDGET_TEXT, ItemBinding{.text = prompt}, TextStyle(14) + Wrapped(222, 275, 512)},
          {kEditBox, kNoParent, WIDGET_EDIT_BOX, TextFieldBinding{&text, maxLength, accept},
           At(222, 475, 522, 30) + EditBoxStyle(16)},
          {DIALOG_OK, kNoParent, WIDGET_BUTTON, ItemBinding{STR_OK, commit},
           At(470, 526, 130, 35) + DialogButtonStyle()},
          {DIALOG_CANCEL, kNoParent, WIDGET_BUTTON, ItemBinding{STR_CANCEL, ClosePopupPage},
           At(610, 526, 130, 35) + DialogButtonStyle()},
      });
  RunModalDialog(std::move(dialog));
  return accepted;
}

void ShowTextInputDialog(EFI_HII_HANDLE handle, EFI_STRING_ID title, EFI_STRING_ID prompt, char16_t* buffer,
                         uint64_t maxLength) {
  // The texts go through the driver's own strings, which are loaded again below; that is why a
  // null handle shows the earlier ones.
  if (handle) {
    FormatHiiStringAllLanguages(DriverHiiHandle, STR_TEXT_INPUT_TITLE, u"%s", LoadHiiString(handle, title));
    FormatHiiStringAllLanguages(DriverHiiHandle, STR_TEXT_INPUT_PROMPT, u"%s", LoadHiiString(handle, prompt));
  }
  // With no buffer the length becomes 0, so the loop below never reads through the null pointer.
  if (!buffer) maxLength = 0;
  std::u16string text;
  while (text.size() < maxLength && buffer[text.size()]) text += buffer[text.size()];
  const bool accepted = ShowTextInputDialog(LoadDriverString(STR_TEXT_INPUT_TITLE),
                                            LoadDriverString(STR_TEXT_INPUT_PROMPT), text, maxLength);
  // One more than the text leaves room for the terminator. After Cancel the buffer is not written.
  if (accepted && buffer) CopyToField({buffer, text.size() + 1}, text);
}

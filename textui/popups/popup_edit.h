// The popup that edits one text: a string question, a password, or a field of a text box.
#pragma once

#include "textui/popups/popup_base.h"
#include "textui/secret_text.h"

// Enter reports a CONTROL_EVENT_VALUE, Esc a cancellation. The screen under the popup comes back when it is destroyed.
class TextPopupEdit : public TextClass<TextPopupEdit, TextPopupBase> {
 public:
  ~TextPopupEdit() override { RestoreScreenBuffer(std::move(savedScreen_)); }

  // For a STRING or PASSWORD question. The text starts empty.
  EFI_STATUS Initialize(const ControlRecord& question) override;
  // Cut to the question's maximum.
  void SetText(std::u16string_view text) { text_.Assign(text); }
  // A masked popup shows asterisks and takes only printable ASCII.
  void SetMasked(bool masked) { masked_ = masked; }
  EFI_STATUS SetFocus(bool focus) override { return StoreFocusFlag(focus); }

  const SecretText& Text() const { return text_; }
  std::u16string ShownText() const;

  // Takes keys until the user accepts the text, which gives true, or cancels.
  bool RunStringEditPopup();

  EFI_STATUS OnDraw();
  EFI_STATUS OnAction(TEXT_ACTION& action);

 private:
  void BeginChange();
  void Type(const TextKeyRecord& key);
  void Finish(bool accepted);

  SecretText text_;
  SecretText savedText_;
  bool masked_ = false;
  size_t cursorColumn_ = 0;
  size_t cursorRow_ = 0;
  SavedScreen savedScreen_;
};

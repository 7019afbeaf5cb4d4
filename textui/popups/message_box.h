// The text-mode message box: a title, a message, and a row of buttons or a progress bar.
#pragma once

#include <string>
#include <vector>

#include "engine/browser/message_box.h"
#include "platform/protocols/post_manager.h"
#include "textui/controls/label_control.h"
#include "textui/popups/popup_base.h"

// Reports a CONTROL_EVENT_CHOICE with the button.
class TextMessageBox : public TextClass<TextMessageBox, TextPopupBase> {
 public:
  // The colour and the legend are part of the layout, so they come with the texts.
  explicit TextMessageBox(const MessageBoxDescriptor& descriptor, uint32_t colour = MESSAGE_BOX_COLOUR_DEFAULT,
                          std::u16string legend = {});
  ~TextMessageBox() override;

  // A MESSAGE_BOX_STYLE. Custom buttons are tokens of the driver's own strings.
  void SetButtonStyle(uint8_t style, std::span<const uint16_t> customButtons = {});
  void SetLegend(std::u16string legend) { legend_ = std::move(legend); }
  void SetPercentage(uint64_t percentage);

  EFI_STATUS SetFocus(bool focus) override { return StoreFocusFlag(focus); }

  // Also flushes the screen.
  EFI_STATUS OnDraw();
  EFI_STATUS OnAction(TEXT_ACTION& action);

 private:
  void FitHeight();
  void DrawMessageBoxButtons() const;
  void DrawProgressBar() const;

  LabelControl label_;
  size_t messageLines_ = 0;
  std::u16string legend_;
  MESSAGE_BOX_STYLE style_ = MESSAGE_BOX_NO_BUTTONS;
  std::vector<uint16_t> buttons_;
  uint8_t selected_ = 0;
  size_t percentage_ = 0;
  SavedScreen savedScreen_;
};

// Both return the button that was chosen. Esc counts as the second one.
// A key that `endsBox` accepts gives nothing instead.
std::optional<uint8_t> RunMessageBoxModal(TextMessageBox& box,
                                          const std::function<bool(const TextKeyRecord&)>& endsBox = {});
uint8_t ShowDescriptorMessageBox(const MessageBoxDescriptor& descriptor, uint8_t style);
inline uint8_t ShowDescriptorMessageBox(MESSAGE_BOX_ID id, uint8_t style) {
  return ShowDescriptorMessageBox(MessageBoxDescriptorTable[id], style);
}

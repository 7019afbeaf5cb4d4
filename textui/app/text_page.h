// One form of the text-mode setup, as six frames.
#pragma once

#include "textui/app/text_frame.h"

class TextPage : public TextClass<TextPage, TextObject> {
 public:
  EFI_STATUS Initialize(const PageRecord& page);

  TextFrame* FrameOfType(FRAME_TYPE type) const {
    for (const std::unique_ptr<TextFrame>& frame : frames) {
      if (frame->layout.type == type) return frame.get();
    }
    return nullptr;
  }

  // Gives the label of a frame another text. Token 0 leaves it as it is.
  void SetFrameLabelText(FRAME_TYPE type, EFI_HII_HANDLE handle, uint16_t token);
  // The help of the focused control, or nothing.
  void UpdateHelpFrame();

  EFI_STATUS OnDraw();
  EFI_STATUS OnAction(TEXT_ACTION& action);

  PageRecord record;
  std::vector<std::unique_ptr<TextFrame>> frames;  // in the order of the FrameLayoutTable

 private:
  EFI_STATUS HandleEscape(TEXT_ACTION& action);
};

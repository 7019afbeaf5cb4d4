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

  EFI_STATUS OnDraw();
  EFI_STATUS OnAction(TEXT_ACTION& action);

  PageRecord record;
  std::vector<std::unique_ptr<TextFrame>> frames;  // in the order of the FrameLayoutTable
};

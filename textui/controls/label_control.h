// A wrapped and aligned text: a subtitle, a message, or the help text, which scrolls.
#pragma once

#include "textui/objects/control_base.h"
#include "textui/objects/synthetic_opcode.h"
#include "textui/screen/text.h"

class LabelControl : public TextClass<LabelControl, TextControlBase> {
 public:
  EFI_STATUS Initialize(const ControlRecord& control) override;
  // For a label that no form describes.
  EFI_STATUS Initialize(EFI_HII_HANDLE handle, uint16_t token);
  // Changes nothing but the text.
  void SetText(EFI_HII_HANDLE handle, uint16_t token);

  EFI_STATUS SetCallback(Callback callback) override { return EFI_UNSUPPORTED; }
  EFI_STATUS SetJustification(TextAlignment justification);
  std::optional<size_t> GetControlHeight(const TextFrame* frame) override;

  EFI_STATUS OnDraw();
  EFI_STATUS OnAction(TEXT_ACTION& action);

  // Without a limit, a text that needs more rows than the label has runs on below it.
  void SetLineLimit(size_t lines) { lineLimit_ = lines; }

 private:
  std::vector<std::u16string> WrappedText() const;

  SyntheticOpcode opcode_;
  TextAlignment justification_ = TextAlignment::kLeft;
  size_t lineLimit_ = SIZE_MAX;
  size_t scrollOffset_ = 0;
  RefreshCountdown countdown_;
};

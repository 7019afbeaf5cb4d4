#include "textui/objects/synthetic_opcode.h"

#include "engine/ifr/accessors.h"
#include "platform/base/bytes.h"

template <typename Opcode>
ControlRecord SyntheticOpcode::Store(const Opcode& opcode, EFI_HII_HANDLE handle, CONTROL_KIND kind) {
  std::ranges::copy(BytesOf(opcode), bytes_.begin());
  return {
      .handle = handle, .kind = kind, .flags = CONTROL_FLAG_VISIBLE, .opcode = IfrOp({bytes_.data(), sizeof opcode})};
}

ControlRecord SyntheticOpcode::Subtitle(EFI_HII_HANDLE handle, uint16_t text) {
  const EFI_IFR_SUBTITLE opcode{.Header = {EFI_IFR_SUBTITLE_OP, sizeof opcode}, .Statement = {.Prompt = text}};
  return Store(opcode, handle, CONTROL_KIND_SUBTITLE);
}

ControlRecord SyntheticOpcode::String(EFI_HII_HANDLE handle, uint16_t prompt, uint8_t maximumLength) {
  const EFI_IFR_STRING opcode{.Header = {EFI_IFR_STRING_OP, sizeof opcode},
                              .Question = {.Header = {.Prompt = prompt}},
                              .MaxSize = maximumLength};
  return Store(opcode, handle, CONTROL_KIND_STRING);
}

ControlRecord SyntheticOpcode::Copy(const ControlRecord& question, uint16_t prompt) {
  std::ranges::copy(question.opcode.Bytes(), bytes_.begin());
  if (IfrIsQuestion(question.opcode)) std::ranges::copy(BytesOf(prompt), bytes_.begin() + IfrOp::kHeaderSize);
  ControlRecord copy = question;
  copy.flags = CONTROL_FLAG_VISIBLE;
  copy.opcode = IfrOp({bytes_.data(), question.opcode.Length()});
  copy.condition = {};
  return copy;
}

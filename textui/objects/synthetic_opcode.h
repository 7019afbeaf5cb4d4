// An opcode for a control that no form describes, such as the message of a message box.
#pragma once

#include <array>

#include "engine/setup/setup_data.h"

// A record points into its opcode, so the opcode must outlive it and cannot move.
class SyntheticOpcode {
 public:
  SyntheticOpcode() = default;
  SyntheticOpcode(const SyntheticOpcode&) = delete;
  SyntheticOpcode& operator=(const SyntheticOpcode&) = delete;

  // Each of these replaces the opcode and returns a record for it.
  ControlRecord Subtitle(EFI_HII_HANDLE handle, uint16_t text);
  ControlRecord String(EFI_HII_HANDLE handle, uint16_t prompt, uint8_t maximumLength);
  // A question with another prompt.
  ControlRecord Copy(const ControlRecord& question, uint16_t prompt);

 private:
  template <typename Opcode>
  ControlRecord Store(const Opcode& opcode, EFI_HII_HANDLE handle, CONTROL_KIND kind);

  std::array<uint8_t, IfrOp::kLengthMask> bytes_{};
};

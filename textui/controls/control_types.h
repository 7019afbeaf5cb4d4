// Which class shows a control of each kind, and what the frame does with what the control reports.
#pragma once

#include <memory>
#include <span>

#include "textui/objects/control_base.h"

class TextFrame;

// What a control of a row reports goes to the row's callback, with the frame that holds the control.
using ControlReportHandler = void (*)(TextFrame& frame, TextControlBase& control, const ControlCallbackRecord& record);

struct ControlTypeEntry {
  CONTROL_KIND kind;
  std::unique_ptr<TextControlBase> (*create)();
  ControlReportHandler callback;  // null: the control is given none
};

std::span<const ControlTypeEntry> ControlTypeTable();

// The callbacks of the table.
void OnSubmenuSelected(TextFrame& frame, TextControlBase& control, const ControlCallbackRecord& record);
void OnPageLinkSelected(TextFrame& frame, TextControlBase& control, const ControlCallbackRecord& record);
void OnControlValueChanged(TextFrame& frame, TextControlBase& control, const ControlCallbackRecord& record);
void OnPasswordEntered(TextFrame& frame, TextControlBase& control, const ControlCallbackRecord& record);

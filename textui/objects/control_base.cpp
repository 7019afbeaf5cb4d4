#include "textui/objects/control_base.h"

#include "engine/browser/conditions.h"
#include "engine/strings/hii_strings.h"
#include "textui/screen/text.h"

std::optional<std::u16string> FindControlString(const ControlRecord& record, uint16_t token) {
  if (token == kInvalidStringToken) return std::nullopt;
  return FindHiiString(record.handle, token);
}

EFI_STATUS TextControlBase::Initialize(const ControlRecord& control) {
  if (!control.opcode || !control.Has(CONTROL_FLAG_VISIBLE)) return EFI_UNSUPPORTED;
  record = control;
  return EFI_SUCCESS;
}

void TextControlBase::SetPosition(size_t newColumn, size_t newRow) {
  column = newColumn;
  row = newRow;
}

void TextControlBase::SetDimensions(size_t newWidth, size_t newHeight) {
  width = newWidth;
  height = newHeight;
}

void TextControlBase::SetAttributes(uint8_t newForeground, uint8_t newBackground) {
  if (newForeground) foreground = newForeground;
  if (newBackground) background = newBackground;
}

bool TextControlBase::Contains(const TextPointerRecord& pointer) const {
  return pointer.row >= row && pointer.row < row + height && pointer.column >= column &&
         pointer.column < column + width;
}

BROWSER_ACTION TextControlBase::CodeFor(const TEXT_ACTION& action) const {
  return action.IsPointer() && !Contains(action.pointer) ? BROWSER_ACTION_NONE : action.Code();
}

EFI_STATUS TextControlBase::StoreFocusFlag(bool focus) {
  focused = focus;
  return EFI_SUCCESS;
}

EFI_STATUS TextControlBase::SetFocusIfActive(bool focus) {
  if (focus && EvaluateControlConditions(record) != CONTROL_SHOWN) return EFI_UNSUPPORTED;
  return StoreFocusFlag(focus);
}

void TextControlBase::DrawPrompt(std::u16string_view text, size_t columns, uint8_t attribute) const {
  if (height < 2) return DrawString(column, row, CutToWidth(text, columns), attribute);
  DrawWrappedText(column, row, columns, height, text, attribute);
}

#include "gui/binding/control_items.h"

#include <bit>

#include "engine/browser/questions.h"
#include "engine/browser/special_controls.h"
#include "gui/binding/item_template.h"

namespace {

WIDGET_VALUE_KIND NumericValueKind(const ControlRecord& control) {
  const size_t width = IfrGetStorageWidth(control.opcode);
  if (!std::has_single_bit(width) || width > sizeof(uint64_t)) return VALUE_NONE;
  const WIDGET_VALUE_KIND narrowest = GetNumberDisplay(control) == NumberDisplay::kSigned ? VALUE_INT8 : VALUE_UINT8;
  return static_cast<WIDGET_VALUE_KIND>(narrowest + std::countr_zero(width));
}

struct ValueWidget {
  WIDGET_TYPE type = WIDGET_NONE;
  WIDGET_VALUE_KIND kind = VALUE_NONE;
};

ValueWidget ValueWidgetOf(const ControlRecord& control) {
  switch (control.kind) {
    case CONTROL_KIND_TEXT: return {WIDGET_TEXT, VALUE_STRING};
    case CONTROL_KIND_DATE: return {WIDGET_DATE_PICKER, VALUE_DATE};
    case CONTROL_KIND_TIME: return {WIDGET_TIME_PICKER, VALUE_TIME};
    case CONTROL_KIND_ONE_OF: return {WIDGET_DROP_DOWN, VALUE_OPTION};
    case CONTROL_KIND_CHECKBOX: return {WIDGET_TOGGLE_SWITCH, VALUE_BOOLEAN};
    case CONTROL_KIND_NUMERIC: return {WIDGET_EDIT_BOX, NumericValueKind(control)};
    case CONTROL_KIND_STRING: return {WIDGET_EDIT_BOX, VALUE_STRING};
    default: return {};
  }
}

}  // namespace

ItemNode& AppendControlPart(ItemNode& parent, const ControlRecord& control, ITEM_CLASS part, WIDGET_TYPE type) {
  ItemNode& item = AppendItem(parent, type, ControlBinding{&control}, {});
  item.descriptor.itemClass = part;
  if (part == ITEM_CLASS_CONTROL_PROMPT || part == ITEM_CLASS_CONTROL_HELP) item.valueKind = VALUE_STRING;
  return item;
}

ItemNode* BuildControlItem(ItemNode& tile, const ControlRecord& control) {
  const ValueWidget widget = ValueWidgetOf(control);
  if (widget.kind == VALUE_NONE) return nullptr;
  ItemNode& item = AppendControlPart(tile, control, ITEM_CLASS_CONTROL_VALUE, widget.type);
  item.valueKind = widget.kind;
  return &item;
}

bool IsButtonControl(const ControlRecord& control) {
  return control.kind == CONTROL_KIND_SUBMENU || control.kind == CONTROL_KIND_PASSWORD ||
         control.kind == CONTROL_KIND_ACTION;
}

NumberDisplay GetNumberDisplay(const ControlRecord& control) {
  if (control.opcode.Code() != EFI_IFR_NUMERIC_OP) return NumberDisplay::kUnsigned;
  switch (IfrGetTypeFlags(control.opcode) & EFI_IFR_DISPLAY) {
    case EFI_IFR_DISPLAY_INT_DEC: return NumberDisplay::kSigned;
    case EFI_IFR_DISPLAY_UINT_HEX: return NumberDisplay::kHexadecimal;
    default: return NumberDisplay::kUnsigned;
  }
}

std::u16string GetControlNumberText(const ControlRecord& control, uint64_t value) {
  return NumberToText(value, NumericValueKind(control), GetNumberDisplay(control));
}

EFI_STRING_ID GetControlPromptToken(const ControlRecord& control) {
  if (control.kind == CONTROL_KIND_SUBTITLE) return IfrGetTitleToken(control.opcode);
  if (control.opcode.Code() == EFI_IFR_TEXT_OP) return control.opcode.As<EFI_IFR_TEXT>().Statement.Prompt;
  return IfrGetPromptToken(control.opcode);
}

FavouriteKeys GetFavouriteKeys(const ControlRecord& control) { return {control.favouriteKeyA, control.favouriteKeyB}; }

bool IsListControl(const ControlRecord& control) { return ConditionEqValue(control).IsList(); }

bool IsOnSetupForm(const ControlRecord& control, uint16_t formId) {
  const PageRecord* page = GetPageInfo(control.page);
  return page && page->formId == formId && page->FormSetGuid() == kSetupFormSetGuid;
}

PageRecord* FindFormPageRecord(uint16_t formId, const EFI_GUID& formSet) {
  const std::optional<uint16_t> number = FindPageByFormId(formSet, formId);
  return number ? GetPageInfo(*number) : nullptr;
}

PageRecord* FindSetupFormPage(uint16_t formId) { return FindFormPageRecord(formId, kSetupFormSetGuid); }

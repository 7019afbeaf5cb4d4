/*
 * Works out what a widget should show: `GetItemText` gives the current value of an item, and
 * `BuildItemContent` its options or limits. Both choose by the type of the binding, and for
 * controls also by the item's class, since prompt, help and value share one binding type. A one-of
 * value travels as a position in its option list, not as the stored number. Reading it can also
 * write, because a stored number that fits no option may be replaced on the spot.
 */
#include "gui/binding/item_values.h"

#include <algorithm>
#include <vector>

#include "engine/browser/conditions.h"
#include "engine/browser/questions.h"
#include "engine/setup/setup_forms.h"
#include "engine/strings/hii_strings.h"
#include "engine/vars/cache.h"
#include "gui/binding/control_items.h"
#include "gui/binding/date_time_fields.h"
#include "gui/binding/form_navigation.h"
#include "gui/binding/upcalls.h"
#include "platform/base/bytes.h"
#include "textui/screen/text.h"

namespace {

// Gives a position, not a value; where two options share a value, the first is found.
std::optional<size_t> FindOption(const ControlOptionList& list, uint64_t value) {
  const auto option = std::ranges::find(list.options, value, &ControlOption::value);
  if (option == list.options.end()) return std::nullopt;
  return option - list.options.begin();
}

// What is shown must be what gets saved, so a value that no option has is replaced: by the default, else by the
// smallest option.
size_t RepairOneOfValue(const ControlRecord& control, const ControlOptionList& list) {
  // The list must not be empty, or `smallest` below would point past its end. With options 4, 1, 3
  // and a stored 7, a default of 3 is written and position 2 returned; without a default, 1 is
  // written and position 1 returned.
  if (!control.standardDefault.empty()) {
    Bytes standard(IfrGetStorageWidth(control.opcode));
    SetupVarCacheRead(control.variable, IfrGetStorageOffset(control), standard, /*useDefaults=*/true);
    const std::optional<size_t> index = FindOption(list, LoadUnsigned(standard));
    if (index && !EFI_ERROR(SetControlNumber(control, list.options[*index].value))) return *index;
  }
  const auto smallest = std::ranges::min_element(list.options, {}, &ControlOption::value);
  SetControlNumber(control, smallest->value);
  return smallest - list.options.begin();
}

WidgetValue OneOfIndex(const ControlRecord& control) {
  const CONTROL_STATE state = EvaluateControlConditions(control);
  // A hidden control leaves here, before `RepairOneOfValue` could write to its variable.
  if (!IsShownOrGrayed(state)) return {};
  const ControlOptionList list = GetControlOptionList(control);
  if (list.options.empty()) return {};

  // These lists delete what is chosen, and always stand on their first row.
  if (control.variable == SETUP_VAR_DELETE_BOOT_OPTION || control.variable == SETUP_VAR_DELETE_DRIVER_OPTION) {
    return uint64_t{0};
  }
  if (const std::optional<size_t> index = FindOption(list, GetControlNumber(control))) return uint64_t{*index};
  // Writing to a position of an order would move its entries.
  if (control.variable == SETUP_VAR_BOOT_ORDER || control.variable == SETUP_VAR_DRIVER_ORDER) return uint64_t{0};
  return uint64_t{RepairOneOfValue(control, list)};
}

WidgetValue ControlValue(const ControlRecord& control) {
  switch (control.kind) {
    case CONTROL_KIND_TEXT: return LoadHiiString(control.handle, IfrGetTextTwoToken(control.opcode));
    case CONTROL_KIND_DATE:
    case CONTROL_KIND_TIME: {
      // Zeroed first, so a field that the call leaves alone reads as 0.
      EFI_TIME time{};
      GetDateTimeControlValue(control, time);
      return time;
    }
    case CONTROL_KIND_ONE_OF: return OneOfIndex(control);
    case CONTROL_KIND_CHECKBOX:
    case CONTROL_KIND_NUMERIC: return GetControlNumber(control);
    case CONTROL_KIND_STRING: return GetControlString(control);
    default: return {};
  }
}

std::u16string PageTitle(const PageRecord* page) {
  // A null or dead record gives an empty title, so callers can pass the result of a lookup
  // straight in.
  return page && page->IsLive() ? LoadHiiString(page->handle, page->title) : std::u16string();
}

struct ValueReader {
  const ItemDescriptor& descriptor;

  WidgetValue operator()(const std::monostate&) const { return {}; }
  WidgetValue operator()(const PageBinding&) const { return {}; }
  WidgetValue operator()(const FormPageBinding&) const { return {}; }
  WidgetValue operator()(const ItemBinding& item) const {
    return item.token ? LoadDriverString(item.token) : item.text;
  }
  WidgetValue operator()(const ListBinding& list) const { return uint64_t{list.selected}; }
  WidgetValue operator()(const SwitchBinding& toggle) const { return uint64_t{toggle.value}; }
  WidgetValue operator()(const OctetBinding& field) const { return uint64_t{*field.octet}; }
  WidgetValue operator()(const PercentBinding& bar) const { return uint64_t{bar.percent}; }

  WidgetValue operator()(const TextFieldBinding& field) const {
    // The widget learns only how long a secret is.
    return field.secret ? std::u16string(field.text->size(), u'*') : *field.text;
  }

  WidgetValue operator()(const DateTimeFieldBinding& field) const {
    return uint64_t{ReadDateTimeField(*field.time, field.field)};
  }

  WidgetValue operator()(const OrderBinding&) const {
    ItemOrder ids;
    // The value is the order of the children, which `HandleItemEvent` rearranges after a move, so
    // the next read gives the new order.
    for (const auto& child : descriptor.node.children) ids.push_back(child->descriptor.tag);
    return ids;
  }

  WidgetValue operator()(const FormLink& link) const {
    if (descriptor.itemClass == ITEM_CLASS_BACK_BUTTON) return BuildPageTitlePath(link.pageNumber);
    return PageTitle(FindFormPageRecord(link.formId, link.formSet));
  }

  WidgetValue operator()(const ControlBinding& part) const {
    const ControlRecord& control = *part.control;
    if (descriptor.itemClass == ITEM_CLASS_CONTROL_VALUE) return ControlValue(control);
    const bool isHelp = descriptor.itemClass == ITEM_CLASS_CONTROL_HELP;
    // A control item that is neither value nor help shows the prompt.
    return LoadHiiString(control.handle, isHelp ? control.help : GetControlPromptToken(control));
  }

  WidgetValue operator()(const LiveValueRecord& live) const {
    // The hardware is asked only for the form that is showing.
    return live.formId == CurrentFormId ? WidgetValue(GetLiveValueItemText(live)) : WidgetValue();
  }

  WidgetValue operator()(const QuestionBinding& question) const {
    return StripEscapeSequences(LoadHiiString(question.control->handle, question.token));
  }
};

TextRangeContent LengthRange(uint64_t minimum, uint64_t maximum) {
  // The upper limit is capped before the cast: 70000 gives 65535, where a bare cast would give
  // 4464.
  return {static_cast<uint16_t>(minimum), static_cast<uint16_t>(std::min<uint64_t>(maximum, UINT16_MAX))};
}

WidgetContent ControlContent(ControlBinding& part) {
  const ControlRecord& control = *part.control;
  const IfrOp opcode = control.opcode;
  if (control.kind == CONTROL_KIND_STRING) return LengthRange(IfrGetMinimum(opcode), IfrGetMaximum(opcode));
  if (control.kind == CONTROL_KIND_NUMERIC) {
    return NumericRangeContent{IfrGetMinimum(opcode), IfrGetMaximum(opcode), IfrGetStep(opcode),
                               GetNumberDisplay(control)};
  }
  if (control.kind != CONTROL_KIND_ONE_OF) return {};

  // The options are kept in the part too. One row is pushed for each, in the same order, so a row
  // number from the widget also indexes `part.options`.
  part.options = GetControlOptionList(control);
  OptionListContent content;
  for (const ControlOption& option : part.options.options) {
    content.options.push_back({FindHiiString(part.options.handle, option.token)});
  }
  return content;
}

OptionListContent ListContent(ListBinding& list) {
  // `fill` gets the list itself and may rewrite its options and title, so it has to run before
  // either is read.
  if (list.fill) list.fill(list);
  OptionListContent content;
  for (const std::u16string& text : list.options) content.options.push_back({text});
  if (!list.title.empty()) content.fixedText = list.title;
  return content;
}

}  // namespace

WidgetValue GetItemText(ItemDescriptor& descriptor) { return std::visit(ValueReader{descriptor}, descriptor.binding); }

WidgetContent BuildItemContent(ItemNode& item) {
  ItemDescriptor& descriptor = item.descriptor;
  // The result of `As` is used unchecked: an item of this class must hold a `ControlBinding`. The
  // control's other parts fall through to the empty content.
  if (descriptor.itemClass == ITEM_CLASS_CONTROL_VALUE) return ControlContent(*descriptor.As<ControlBinding>());
  if (auto* list = descriptor.As<ListBinding>()) return ListContent(*list);
  if (const auto* field = descriptor.As<TextFieldBinding>()) return LengthRange(0, field->maxLength);
  if (const auto* field = descriptor.As<OctetBinding>()) return NumericRangeContent{0, field->Maximum(), 1};
  if (const auto* field = descriptor.As<DateTimeFieldBinding>()) return DateTimeFieldRange(*field->time, field->field);
  return {};
}

std::u16string BuildPageTitlePath(uint16_t pageNumber) {
  // The root page gets no record here, so its path comes out empty.
  const PageRecord* page = pageNumber == kRootPage ? nullptr : GetPageInfo(pageNumber);
  std::u16string below;
  // Forms of other drivers can be each other's parents; no honest chain is longer than the list.
  for (size_t level = 1; page && !IsTopLevelParent(page->parent) && level < PageList.size(); ++level) {
    // Each step puts a title in front. For page C under B under a top page A, this builds \C, then
    // \B\C, and leaves A in `page` for the end. In shelf mode with a depth of 1 only \C is kept,
    // though the climb still goes on to A.
    if (!MyShelfMode || level <= MyShelfDepth) below = u'\\' + PageTitle(page) + below;
    page = GetPageInfo(page->parent);
  }
  // In shelf mode the favourites form takes the place of the top page; if it is not found, the top
  // page's title is used after all.
  const PageRecord* favourites = MyShelfMode && page ? FindSetupFormPage(kMyShelfFormId) : nullptr;
  return PageTitle(favourites ? favourites : page) + below;
}

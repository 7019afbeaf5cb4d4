/*
 * Shows a question's options in brackets and changes the choice, or the order, through a popup
 * list. Drawing and measuring read the options again, because conditions can suppress some of
 * them. While a list is open it takes over the drawing and receives the actions; its callback only
 * records the outcome, and OnAction closes the list once HandleAction has returned. A change is
 * then committed in a fixed order: snapshot, report, driver callback. The callback comes last
 * because it may destroy the control.
 */
#include "textui/controls/selection_controls.h"

#include <algorithm>

#include "engine/browser/callbacks.h"
#include "engine/browser/conditions.h"
#include "engine/hooks/hooks.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/string_images.h"
#include "engine/vars/cache.h"
#include "platform/base/format.h"
#include "platform/base/status.h"
#include "textui/app/page_lookups.h"
#include "textui/app/text_frame.h"
#include "textui/screen/console.h"
#include "textui/screen/screen_buffer.h"
#include "textui/upcalls.h"

namespace {

// Reads from the highest byte down, so the bytes 34 12 (hex) give 0x1234. Bytes after the eighth
// are ignored and an empty span gives 0.
uint64_t LittleEndian(std::span<const uint8_t> bytes) {
  uint64_t value = 0;
  for (size_t index = std::min<size_t>(bytes.size(), 8); index-- > 0;) value = value << 8 | bytes[index];
  return value;
}

// The result has exactly `width` bytes: 0x1234 in one byte keeps only 0x34, and bytes after the
// eighth stay zero. The limit of 8 also keeps the shift below 64, beyond which it would be
// undefined.
std::vector<uint8_t> BytesOfValue(uint64_t value, size_t width) {
  std::vector<uint8_t> bytes(width);
  for (size_t index = 0; index < std::min<size_t>(width, 8); ++index)
    bytes[index] = static_cast<uint8_t>(value >> (8 * index));
  return bytes;
}

std::u16string Bracketed(std::u16string_view text) { return Format(u"[%s]", text); }

bool IsShownOrGrayed(CONTROL_STATE state) { return state == CONTROL_SHOWN || state == CONTROL_GRAYED; }

}  // namespace

EFI_STATUS PopupSelectControl::Initialize(const ControlRecord& control) {
  RETURN_IF_ERROR(TextControlBase::Initialize(control));
  record.help = IfrGetHelpToken(record.opcode);
  ReadOptions();
  countdown_.Start(record);
  valueOffset_ = ValueColumnOffset;
  list_.reset();
  const ControlColors colors = HookGetControlColors();
  background = colors.background;
  foreground = colors.foreground;
  // The label colors belong to the prompt column; the plain focus and normal colors belong to the
  // value column.
  focusForeground_ = colors.labelFocusForeground;
  normalForeground_ = colors.labelForeground;
  valueFocusForeground_ = colors.focusForeground;
  valueFocusBackground_ = colors.focusBackground;
  valueForeground_ = colors.normalForeground;
  return EFI_SUCCESS;
}

bool PopupSelectControl::ReadOptions() {
  ControlOptionList list = GetControlOptionList(record);
  // Option tokens are looked up with this handle, not with record.handle, so the handle and the
  // options have to be replaced together.
  optionHandle_ = list.handle;
  options_ = std::move(list.options);
  return true;
}

uint8_t PopupSelectControl::ValueAttribute(bool grayed) const {
  // Graying wins over focus in the value column, so a grayed value is never highlighted.
  if (focused && !grayed) return valueFocusForeground_ | valueFocusBackground_;
  return background | (grayed ? kGrayedForeground : valueForeground_);
}

bool PopupSelectControl::WriteOptionValue(uint64_t value) {
  const size_t width = std::clamp<size_t>(IfrGetStorageWidth(record.opcode), 1, 2);
  // The result tells FindSelection whether the default was accepted or it has to fall back to the
  // smallest option.
  return !EFI_ERROR(SetupVarCacheWrite(record.variable, IfrGetStorageOffset(record), BytesOfValue(value, width)));
}

// With the option values 3, 1, 7 and a stored 9, a default of 7 selects index 2 and writes 7.
// Without a usable default, index 1 is selected and 1 is written. If nothing is stored or there
// are no options, the index stays 0 and nothing is written.
void PopupSelectControl::FindSelection(bool writeDefault) {
  selected_ = 0;
  const std::vector<uint8_t> stored = GetControlBytes(record);
  if (stored.empty() || options_.empty()) return;
  const uint64_t value = LittleEndian(stored);
  const auto match = std::ranges::find(options_, value, &ControlOption::value);
  if (match != options_.end()) {
    selected_ = match - options_.begin();
    return;
  }
  // Measuring passes false and so never alters the cache. The boot and driver order variables are
  // not repaired either; the first option is shown instead.
  if (!writeDefault || record.variable == SETUP_VAR_BOOT_ORDER || record.variable == SETUP_VAR_DRIVER_ORDER) return;

  if (!record.standardDefault.empty()) {
    const uint64_t wanted =
        LittleEndian(std::span(record.standardDefault).first(std::min<size_t>(2, record.standardDefault.size())));
    const auto byDefault = std::ranges::find(options_, wanted, &ControlOption::value);
    if (byDefault != options_.end() && WriteOptionValue(byDefault->value)) {
      selected_ = byDefault - options_.begin();
      return;
    }
  }
  // Among equal values the first one wins. The selection stands even when the write fails.
  const auto smallest = std::ranges::min_element(options_, {}, &ControlOption::value);
  selected_ = smallest - options_.begin();
  WriteOptionValue(smallest->value);
}

std::optional<size_t> PopupSelectControl::GetControlHeight(const TextFrame* frame) {
  ReadOptions();
  // Also resets selected_ to a valid index, which the lookup of the option text below relies on.
  FindSelection(false);
  const std::optional<std::u16string> prompt = FindHiiString(record.handle, IfrGetPromptToken(record.opcode));
  if (!prompt) return std::nullopt;
  const size_t frameWidth = frame ? frame->layout.width : width;
  const size_t frameLeft = frame ? frame->layout.left : 0;
  const std::u16string value =
      options_.empty() ? u"[]" : Bracketed(LoadHiiString(optionHandle_, options_[selected_].token));
  const size_t valueLines = WrapTextToWidth(value, Remaining(frameWidth, valueOffset_ + ControlIndent + 2)).size();
  const size_t promptLines = WrapTextToWidth(*prompt, Remaining(valueOffset_, frameLeft + ControlIndent)).size();
  // The value and the prompt wrap separately in their own columns, and the taller one decides: 3
  // value lines beside 2 prompt lines need 3 rows.
  return std::max<size_t>({valueLines, promptLines, 1});
}

void PopupSelectControl::DrawPromptColumn(uint8_t promptForeground) const {
  DrawPrompt(LoadHiiString(record.handle, IfrGetPromptToken(record.opcode)), Remaining(valueOffset_, column),
             background | promptForeground);
}

EFI_STATUS PopupSelectControl::OnDraw() {
  // An open list skips the condition check and the reading of options, so the options it was
  // opened with stay in place.
  if (list_) return list_->Draw();
  const CONTROL_STATE state = EvaluateControlConditions(record);
  if (!IsShownOrGrayed(state)) return EFI_UNSUPPORTED;
  const bool grayed = state == CONTROL_GRAYED;
  ReadOptions();
  // Passing true means that a draw can write to the variable cache when the stored value matches
  // no option.
  FindSelection(true);
  DrawPromptColumn(PromptForeground(grayed));

  const std::u16string option = options_.empty() ? u"" : LoadHiiString(optionHandle_, options_[selected_].token);
  const size_t valueColumn = column + valueOffset_;
  const uint8_t attribute = ValueAttribute(grayed);
  std::u16string value;
  // A single row has no room to wrap, so the option is shortened before the brackets go on and the
  // closing bracket stays visible. With 30 columns available the two limits are 26 and 23.
  if (height < 2) {
    const size_t available = Remaining(column + width, valueOffset_);
    value = Bracketed(ShortenText(option, Remaining(available, 4), Remaining(available, 7)));
    DrawString(valueColumn, row, value, attribute);
  } else {
    value = Bracketed(option);
    DrawWrappedText(valueColumn, row, Remaining(width, valueOffset_), height, value, attribute);
  }
  const size_t end = valueColumn + TextColumns(value);
  // Clears what a longer option left behind on the first row. The blanks use the normal value
  // color, so the focus highlight ends with the closing bracket.
  DrawBlanks(end, row, Remaining(column + width, end), background | valueForeground_);
  // The second argument is the last row, not the one after it: height 3 at row 10 marks rows 10 to
  // 12. Heights 0 and 1 both mark one row.
  AddDirtyRows(row, row + Remaining(height, 1));
  return grayed ? kDrawnGrayed : EFI_SUCCESS;
}

// Clears chosen_ as well, so a caller that needs the choice has to copy it first.
void PopupSelectControl::CloseList() {
  list_.reset();
  listClosed_ = false;
  chosen_.reset();
  editing = false;
}

void PopupSelectControl::OpenList() {
  // Held in a local until it is initialized, so a failure leaves the control without a list and
  // not in editing state.
  auto list = std::make_unique<TextMenuList>();
  if (EFI_ERROR(list->Initialize(record))) return;
  list->width = std::min(list->width, Remaining(ScreenColumns, 5));
  list->Select(selected_);
  // Only notes the outcome. Resetting list_ here would destroy the list while its own code is
  // still running. A null choice means that the list closed without choosing.
  list->SetCallback([this](TextObject&, const ControlCallbackRecord* choice) {
    if (choice) chosen_ = choice->choice;
    listClosed_ = true;
  });
  editing = true;
  list_ = std::move(list);
  list_->Draw();
}

// Everything after the driver's callback works on the copied question, never on members. The
// return value comes from looking the question up on the page again.
bool PopupSelectControl::Commit() {
  // The driver's callback may rebuild the page, and this control with it.
  const ControlRecord question = record;
  // With no option there is no value to report, and the page has not changed.
  if (options_.empty()) return true;
  const std::vector<uint8_t> value = BytesOfValue(options_[selected_].value, IfrGetStorageWidth(question.opcode));
  SnapshotControlValue(&question);
  if (HasCallback()) {
    Report({.kind = CONTROL_EVENT_VALUE,
            .variable = question.variable,
            .offset = IfrGetStorageOffset(question),
            .value = value});
  }
  if (!question.IsInteractive()) return true;
  InvokeControlCallback(question, CALLBACK_REQUEST_CHANGE);
  return FindPageControl(question.kind, question.handle, question.questionId) != nullptr;
}

// Reports the value that this position should take and leaves selected_ alone. For the order 3, 1,
// 2 and the question at position 1, earlier reports 3 and later reports 2.
void PopupSelectControl::StepOrder(bool earlier) {
  const uint32_t variable = record.variable;
  std::optional<uint16_t> value;
  if (variable == SETUP_VAR_LEGACY_DEV_ORDER) {
    value = upcall::BbsPriorityValue(record, earlier);
  } else {
    const std::vector<uint8_t> order = SetupVarCacheCopy(variable);
    const size_t count = order.size() / sizeof(uint16_t);
    const size_t position = IfrGetStorageOffset(record) / sizeof(uint16_t);
    // A question whose offset lies beyond the stored order has no entry to step from. An odd
    // trailing byte is not counted, so entry() stays within the buffer.
    if (position >= count) return;
    const auto entry = [&](size_t index) {
      return static_cast<uint16_t>(order[2 * index] | order[2 * index + 1] << 8);
    };
    const uint16_t current = entry(position);
    const uint16_t disabled = upcall::OrderDisabledValue(variable);
    // A disabled entry does not move; its own value is reported again.
    if (current == disabled) {
      value = current;
    } else if (earlier) {
      value = entry(position == 0 ? 0 : position - 1);
    } else {
      // The last entry, and one followed by a disabled entry, keep their value, so an active entry
      // does not move behind the disabled ones.
      value = position + 1 < count && entry(position + 1) != disabled ? entry(position + 1) : current;
    }
  }
  if (!value || !HasCallback()) return;
  const std::vector<uint8_t> bytes = BytesOfValue(*value, sizeof(uint16_t));
  Report({.kind = CONTROL_EVENT_VALUE, .variable = variable, .offset = IfrGetStorageOffset(record), .value = bytes});
}

EFI_STATUS PopupSelectControl::OnAction(TEXT_ACTION& action) {
  if (action.IsTick()) {
    // Tick() is evaluated last, so the countdown stands still while a list is open or a control of
    // the page is being edited.
    if (list_ || PageHasControlInEdit() || !countdown_.Tick()) return EFI_UNSUPPORTED;
    return RefreshControlFromStorage(record);
  }
  // Checked after the tick, so that read-only and unfocused questions are still refreshed.
  if (record.Has(CONTROL_FLAG_READ_ONLY) || !focused) return EFI_UNSUPPORTED;

  if (list_) {
    const EFI_STATUS status = list_->HandleAction(action);
    if (!listClosed_) return status;
    // Copied before CloseList clears it. Choosing the option that is already selected closes the
    // list without a commit.
    const std::optional<size_t> chosen = chosen_;
    CloseList();
    if (chosen && *chosen != selected_ && *chosen < options_.size()) {
      selected_ = *chosen;
      // After false this object may no longer exist, so no member may be touched from here on.
      if (!Commit()) return EFI_SUCCESS;
    }
    return status;
  }

  const BROWSER_ACTION code = CodeFor(action);
  const bool order = IsOrderVariable(record.variable);
  switch (code) {
    case BROWSER_ACTION_SELECT:
      // Without options the key is still consumed, but no empty list opens.
      if (!options_.empty()) OpenList();
      return EFI_SUCCESS;
    case BROWSER_ACTION_PLUS:
    case BROWSER_ACTION_MINUS:
      if (order) {
        StepOrder(code == BROWSER_ACTION_PLUS);
        return EFI_SUCCESS;
      }
      if (options_.empty()) return EFI_SUCCESS;
      // Both directions wrap. With 4 options, plus goes from 3 to 0 and minus from 0 to (0 + 3) %
      // 4 = 3; adding the size first keeps the unsigned index from going below zero.
      selected_ = code == BROWSER_ACTION_PLUS ? (selected_ + 1) % options_.size()
                                              : (selected_ + options_.size() - 1) % options_.size();
      Commit();
      return EFI_SUCCESS;
    default: return EFI_UNSUPPORTED;
  }
}

EFI_STATUS OrderedListControl::Initialize(const ControlRecord& control) {
  RETURN_IF_ERROR(PopupSelectControl::Initialize(control));
  record.help = IfrGetHelpToken(record.opcode);
  return EFI_SUCCESS;
}

// At least 1, because StoredElements advances by this width and would never finish with 0.
size_t OrderedListControl::ElementWidth() const { return std::max<size_t>(GetOrderedListElementWidth(record), 1); }

std::vector<uint64_t> OrderedListControl::StoredElements() const {
  const std::vector<uint8_t> stored = GetControlBytes(record);
  const size_t width = ElementWidth();
  std::vector<uint64_t> elements;
  // A trailing partial element is dropped: 5 bytes of width 2 give two elements.
  for (size_t offset = 0; offset + width <= stored.size(); offset += width) {
    elements.push_back(LittleEndian(std::span(stored).subspan(offset, width)));
  }
  return elements;
}

// Swaps each stored element's option to the front part. Options 1, 2, 3 with 3, 1 stored become 3,
// 2, 1 and then 3, 1, 2. Stored elements without a visible option are skipped, and the swaps may
// change the relative order of options that are not stored.
void OrderedListControl::ArrangeInStoredOrder() {
  const std::vector<uint64_t> stored = StoredElements();
  const size_t width = ElementWidth();
  // Option values are compared only in the bytes an element can hold. A shift by 64 would be
  // undefined, hence the separate case for 8 bytes.
  const uint64_t mask = width >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * width)) - 1;
  size_t placed = 0;
  for (const uint64_t element : stored) {
    // The last option needs no search, as only one place is left. The test also ends the loop when
    // there are no options.
    if (placed + 1 >= options_.size()) break;
    const auto match = std::find_if(options_.begin() + placed, options_.end(),
                                    [&](const ControlOption& option) { return (option.value & mask) == element; });
    if (match == options_.end()) continue;
    std::iter_swap(options_.begin() + placed, match);
    ++placed;
  }
}

std::optional<size_t> OrderedListControl::GetControlHeight(const TextFrame* frame) {
  const std::optional<std::u16string> prompt = FindHiiString(record.handle, IfrGetPromptToken(record.opcode));
  if (!prompt) return std::nullopt;
  ReadOptions();
  const size_t frameLeft = frame ? frame->layout.left : 0;
  const size_t promptLines = WrapTextToWidth(*prompt, Remaining(valueOffset_, frameLeft + ControlIndent)).size();
  // Each option takes one row; long ones are shortened when drawn, not wrapped.
  return std::max<size_t>({promptLines, options_.size(), 1});
}

EFI_STATUS OrderedListControl::OnDraw() {
  if (list_) return list_->Draw();
  const CONTROL_STATE state = EvaluateControlConditions(record);
  if (!IsShownOrGrayed(state)) return EFI_UNSUPPORTED;
  const bool grayed = state == CONTROL_GRAYED;
  ReadOptions();
  ArrangeInStoredOrder();
  DrawPromptColumn(PromptForeground(grayed));

  const size_t available = Remaining(width, valueOffset_);
  for (size_t index = 0; index < options_.size(); ++index) {
    const std::u16string option = LoadHiiString(optionHandle_, options_[index].token);
    // Two columns go to the brackets: 20 available columns give the limits 18 and 15.
    const std::u16string value = Bracketed(ShortenText(option, Remaining(available, 2), Remaining(available, 5)));
    DrawString(column + valueOffset_, row + index, value, ValueAttribute(grayed));
  }
  AddDirtyRows(row, row + Remaining(std::max<size_t>(options_.size(), 1), 1));
  return grayed ? kDrawnGrayed : EFI_SUCCESS;
}

// Rebuilds the list from options_, on opening and after each move, so that entry numbers in the
// list equal indexes into options_.
void OrderedListControl::ShowOrderInList() {
  MenuListContent content{.handle = optionHandle_, .title = IfrGetPromptToken(record.opcode)};
  for (const ControlOption& option : options_) content.items.push_back({.token = option.token});
  const size_t shown = selected_;
  list_->SetMenuItems(content);
  // The prompt comes from the question's package list, the options may come from another.
  list_->LoadTitle(record.handle, IfrGetPromptToken(record.opcode));
  for (const ControlOption& option : options_) {
    list_->width = std::max(list_->width, GetHiiStringColumns(optionHandle_, option.token) + 5);
  }
  // The cap comes after the widening loop, so a long option cannot push the list past the screen
  // margin.
  list_->width = std::min(list_->width, Remaining(ScreenColumns, 5));
  list_->Select(shown);
}

void OrderedListControl::OpenList() {
  // Starts from the stored order. From here options_ holds the working order, which OnDraw leaves
  // alone while the list is open.
  ArrangeInStoredOrder();
  list_ = std::make_unique<TextMenuList>();
  if (EFI_ERROR(list_->Initialize(record))) return list_.reset();
  // The index survives from an earlier opening, and fewer options may be visible now.
  if (selected_ >= options_.size()) selected_ = 0;
  ShowOrderInList();
  list_->SetCallback([this](TextObject&, const ControlCallbackRecord* choice) {
    if (choice) selected_ = choice->choice;
    listClosed_ = true;
  });
  editing = true;
  list_->Draw();
}

// Moves the highlighted option one place and the highlight with it: A, B, C with C selected
// becomes A, C, B with index 1. At either end nothing happens. The stored value changes only in
// CommitOrder.
void OrderedListControl::Exchange(bool up) {
  if (up ? selected_ == 0 : selected_ + 1 >= options_.size()) return;
  const size_t other = up ? selected_ - 1 : selected_ + 1;
  std::swap(options_[selected_], options_[other]);
  selected_ = other;
  ShowOrderInList();
  list_->Draw();
}

// Turns a pointer drag into a move by rewriting `code`; the caller acts on that and ignores the
// status. A drag starts only on the highlighted row, and another pointer action inside the list,
// except a select, ends it.
EFI_STATUS OrderedListControl::HandleDrag(const TEXT_ACTION& action, BROWSER_ACTION& code) {
  static bool dragging = false;
  const TextPointerRecord& pointer = action.pointer;
  const bool inside = pointer.row + 1 >= list_->row && pointer.row <= list_->row + list_->height &&
                      pointer.column >= list_->column && pointer.column < list_->column + list_->width;
  if (!inside || code == BROWSER_ACTION_SELECT) return EFI_UNSUPPORTED;
  if (code != BROWSER_ACTION_POINTER_DRAG) {
    dragging = false;
    return EFI_UNSUPPORTED;
  }
  // Screen row of the highlighted option: with the list at row 5, entry 4 selected and entry 2 the
  // first shown, it is 5 + 1 + 4 - 2 = 8. A drag at row 9 then moves the option down and one at
  // row 7 moves it up.
  const size_t anchor = list_->row + 1 + selected_ - list_->FirstShownEntry();
  if (!dragging) {
    dragging = pointer.row == anchor;
    return EFI_SUCCESS;
  }
  if (pointer.row > anchor) code = BROWSER_ACTION_MINUS;
  if (pointer.row < anchor) code = BROWSER_ACTION_PLUS;
  return EFI_SUCCESS;
}

EFI_STATUS OrderedListControl::OnAction(TEXT_ACTION& action) {
  if (action.IsTick()) {
    if (list_ || PageHasControlInEdit() || !countdown_.Tick()) return EFI_UNSUPPORTED;
    return RefreshControlFromStorage(record);
  }
  if (record.Has(CONTROL_FLAG_READ_ONLY) || !focused) return EFI_UNSUPPORTED;

  if (!list_) {
    if (CodeFor(action) != BROWSER_ACTION_SELECT) return EFI_UNSUPPORTED;
    if (!options_.empty()) OpenList();
    return EFI_SUCCESS;
  }

  BROWSER_ACTION code = action.Code();
  if (action.IsPointer()) HandleDrag(action, code);
  // Taken before the list sees the action, because moving an option is this control's work and not
  // the list's.
  if (code == BROWSER_ACTION_PLUS || code == BROWSER_ACTION_MINUS) {
    Exchange(code == BROWSER_ACTION_PLUS);
    return EFI_SUCCESS;
  }
  const EFI_STATUS status = list_->HandleAction(action);
  if (!listClosed_) {
    // Follows the list's highlight, so that the next exchange moves the option the user sees
    // marked.
    selected_ = list_->Selection();
    return status;
  }
  // The list goes first and the commit last, since the driver's callback may destroy this control;
  // only the local status is used afterwards.
  CloseList();
  CommitOrder();
  return status;
}

void OrderedListControl::CommitOrder() {
  // The driver's callback may rebuild the page, and this control with it.
  const ControlRecord question = record;
  const size_t width = ElementWidth();
  const size_t containers = IfrGetMaxContainers(question.opcode);
  std::vector<uint8_t> value;
  // These two variables are written as two bytes for each visible option, without keeping places
  // for suppressed ones.
  if (question.variable == SETUP_VAR_BOOT_ORDER || question.variable == SETUP_VAR_LEGACY_DEV_ORDER) {
    for (const ControlOption& option : options_)
      std::ranges::copy(BytesOfValue(option.value, 2), std::back_inserter(value));
  } else {
    // Elements that are suppressed now keep their places; the visible ones take the new order among them, and those
    // that the stored value lacked take free places.
    std::vector<uint64_t> elements = StoredElements();
    // Pads with zeros up to the question's container count and never shortens a longer stored
    // value.
    elements.resize(std::max(containers, elements.size()));
    std::vector<size_t> places;
    for (size_t index = 0; index < elements.size(); ++index) {
      if (std::ranges::find(options_, elements[index], &ControlOption::value) != options_.end())
        places.push_back(index);
    }
    // Zero elements count as free. With 5, 9, 2, 0 stored, 9 suppressed and the new order 2, 7, 5,
    // the places are 0, 2 and then 3, which gives 2, 9, 7, 5. An option of value 0 may already
    // hold a zero element, so taken places are skipped.
    for (size_t index = 0; index < elements.size() && places.size() < options_.size(); ++index) {
      if (elements[index] == 0 && std::ranges::find(places, index) == places.end()) places.push_back(index);
    }
    // Free places are found after the occupied ones but may lie before them; unsorted, the options
    // would not follow the new order.
    std::ranges::sort(places);
    // When no free place is left, the value grows by one element for each remaining option.
    while (places.size() < options_.size()) {
      places.push_back(elements.size());
      elements.push_back(0);
    }
    for (size_t index = 0; index < options_.size(); ++index) elements[places[index]] = options_[index].value;
    for (const uint64_t element : elements) std::ranges::copy(BytesOfValue(element, width), std::back_inserter(value));
    value.resize(std::max(value.size(), containers * width));
  }
  SnapshotControlValue(&question);
  if (HasCallback()) {
    Report({.kind = CONTROL_EVENT_VALUE,
            .variable = question.variable,
            .offset = IfrGetStorageOffset(question),
            .value = value});
  }
  if (question.IsInteractive()) InvokeControlCallback(question, CALLBACK_REQUEST_CHANGE);
}

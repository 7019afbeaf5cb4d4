#include "textui/controls/popup_select_control.h"

#include <algorithm>

#include "engine/browser/callbacks.h"
#include "engine/browser/conditions.h"
#include "engine/hooks/hooks.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/string_images.h"
#include "engine/vars/cache.h"
#include "platform/base/bytes.h"
#include "platform/base/format.h"
#include "platform/base/status.h"
#include "textui/app/page_lookups.h"
#include "textui/app/text_frame.h"
#include "textui/screen/console.h"
#include "textui/screen/screen_buffer.h"
#include "textui/upcalls.h"

namespace {

constexpr size_t kBracketColumns = 2;
constexpr size_t kEllipsisColumns = 3;
// A value that fits in one row keeps this far from the end of its room.
constexpr size_t kValueEndMargin = 2;
// A one-of or checkbox value and its default are written with this many bytes at most.
constexpr size_t kMostValueBytes = 2;

}  // namespace

std::u16string BracketedOption(std::u16string_view text, std::optional<size_t> columns) {
  if (!columns) return Format(u"[%s]", text);
  const size_t room = Remaining(*columns, kBracketColumns);
  return Format(u"[%s]", ShortenText(text, room, Remaining(room, kEllipsisColumns)));
}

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
  focusForeground_ = colors.labelFocusForeground;
  normalForeground_ = colors.labelForeground;
  valueFocusForeground_ = colors.focusForeground;
  valueFocusBackground_ = colors.focusBackground;
  valueForeground_ = colors.normalForeground;
  return EFI_SUCCESS;
}

void PopupSelectControl::ReadOptions() {
  ControlOptionList list = GetControlOptionList(record);
  optionHandle_ = list.handle;
  options_ = std::move(list.options);
}

uint8_t PopupSelectControl::ValueAttribute(bool grayed) const {
  if (focused && !grayed) return valueFocusForeground_ | valueFocusBackground_;
  return background | (grayed ? kGrayedForeground : valueForeground_);
}

bool PopupSelectControl::WriteOptionValue(uint64_t value) {
  const size_t width = std::clamp<size_t>(IfrGetStorageWidth(record.opcode), 1, kMostValueBytes);
  return !EFI_ERROR(SetupVarCacheWrite(record.variable, IfrGetStorageOffset(record), UnsignedBytes(value, width)));
}

void PopupSelectControl::FindSelection(bool writeDefault) {
  selected_ = 0;
  const std::vector<uint8_t> stored = GetControlBytes(record);
  if (stored.empty() || options_.empty()) return;
  const uint64_t value = LoadUnsigned(stored);
  const auto match = std::ranges::find(options_, value, &ControlOption::value);
  if (match != options_.end()) {
    selected_ = match - options_.begin();
    return;
  }
  if (!writeDefault || record.variable == SETUP_VAR_BOOT_ORDER || record.variable == SETUP_VAR_DRIVER_ORDER) return;

  if (!record.standardDefault.empty()) {
    const uint64_t wanted =
        LoadUnsigned(std::span(record.standardDefault).first(std::min(kMostValueBytes, record.standardDefault.size())));
    const auto byDefault = std::ranges::find(options_, wanted, &ControlOption::value);
    if (byDefault != options_.end() && WriteOptionValue(byDefault->value)) {
      selected_ = byDefault - options_.begin();
      return;
    }
  }
  const auto smallest = std::ranges::min_element(options_, {}, &ControlOption::value);
  selected_ = smallest - options_.begin();
  WriteOptionValue(smallest->value);
}

std::optional<size_t> PopupSelectControl::GetControlHeight(const TextFrame* frame) {
  ReadOptions();
  FindSelection(false);
  const std::optional<std::u16string> prompt = FindHiiString(record.handle, IfrGetPromptToken(record.opcode));
  if (!prompt) return std::nullopt;
  const size_t frameWidth = frame ? frame->layout.width : width;
  const size_t frameLeft = frame ? frame->layout.left : 0;
  const std::u16string value =
      options_.empty() ? u"[]" : BracketedOption(LoadHiiString(optionHandle_, options_[selected_].token));
  const size_t valueLines = WrapTextToWidth(value, Remaining(frameWidth, valueOffset_ + ControlIndent + 2)).size();
  const size_t promptLines = WrapTextToWidth(*prompt, Remaining(valueOffset_, frameLeft + ControlIndent)).size();
  return std::max<size_t>({valueLines, promptLines, 1});
}

EFI_STATUS PopupSelectControl::DrawQuestion(const std::function<void(uint8_t valueAttribute)>& drawValue) {
  if (list_) return list_->Draw();
  const CONTROL_STATE state = EvaluateControlConditions(record);
  if (!IsShownOrGrayed(state)) return EFI_UNSUPPORTED;
  const bool grayed = state == CONTROL_GRAYED;
  ReadOptions();
  DrawPrompt(LoadHiiString(record.handle, IfrGetPromptToken(record.opcode)), Remaining(valueOffset_, column),
             background | PromptForeground(grayed));
  drawValue(ValueAttribute(grayed));
  return grayed ? kDrawnGrayed : EFI_SUCCESS;
}

EFI_STATUS PopupSelectControl::OnDraw() {
  return DrawQuestion([this](uint8_t attribute) { DrawValue(attribute); });
}

void PopupSelectControl::DrawValue(uint8_t attribute) {
  FindSelection(true);
  const std::u16string option = options_.empty() ? u"" : LoadHiiString(optionHandle_, options_[selected_].token);
  const size_t valueColumn = column + valueOffset_;
  std::u16string value;
  if (height < 2) {
    const size_t available = Remaining(column + width, valueOffset_);
    value = BracketedOption(option, Remaining(available, kValueEndMargin));
    DrawString(valueColumn, row, value, attribute);
  } else {
    value = BracketedOption(option);
    DrawWrappedText(valueColumn, row, Remaining(width, valueOffset_), height, value, attribute);
  }
  const size_t end = valueColumn + TextColumns(value);
  DrawBlanks(end, row, Remaining(column + width, end), background | valueForeground_);
  AddDirtyRows(row, row + Remaining(height, 1));
}

void PopupSelectControl::CloseList() {
  list_.reset();
  listClosed_ = false;
  chosen_.reset();
  editing = false;
}

void PopupSelectControl::OpenList() {
  auto list = std::make_unique<TextMenuList>();
  if (EFI_ERROR(list->Initialize(record))) return;
  list->width = std::min(list->width, Remaining(ScreenColumns, kListScreenMargin));
  list->Select(selected_);
  list->SetCallback([this](TextObject&, const ControlCallbackRecord* choice) {
    if (choice) chosen_ = choice->choice;
    listClosed_ = true;
  });
  editing = true;
  list_ = std::move(list);
  list_->Draw();
}

void PopupSelectControl::ReportValue(const ControlRecord& question, std::span<const uint8_t> value) {
  SnapshotControlValue(&question);
  if (HasCallback()) {
    Report({.kind = CONTROL_EVENT_VALUE,
            .variable = question.variable,
            .offset = IfrGetStorageOffset(question),
            .value = value});
  }
}

bool PopupSelectControl::Commit() {
  // The driver's callback may rebuild the page, and this control with it.
  const ControlRecord question = record;
  if (options_.empty()) return true;
  const std::vector<uint8_t> value = UnsignedBytes(options_[selected_].value, IfrGetStorageWidth(question.opcode));
  ReportValue(question, value);
  if (!question.IsInteractive()) return true;
  InvokeControlCallback(question, CALLBACK_REQUEST_CHANGE);
  return FindPageControl(question.kind, question.handle, question.questionId) != nullptr;
}

void PopupSelectControl::StepOrder(bool earlier) {
  const uint32_t variable = record.variable;
  std::optional<uint16_t> value;
  if (variable == SETUP_VAR_LEGACY_DEV_ORDER) {
    value = upcall::BbsPriorityValue(record, earlier);
  } else {
    const std::vector<uint8_t> order = SetupVarCacheCopy(variable);
    const size_t count = order.size() / sizeof(uint16_t);
    const size_t position = IfrGetStorageOffset(record) / sizeof(uint16_t);
    if (position >= count) return;
    const auto entry = [&](size_t index) {
      return static_cast<uint16_t>(LoadUnsigned(ByteView(order).subspan(index * sizeof(uint16_t), sizeof(uint16_t))));
    };
    const uint16_t current = entry(position);
    const uint16_t disabled = upcall::OrderDisabledValue(variable);
    if (current == disabled) {
      value = current;
    } else if (earlier) {
      value = entry(position == 0 ? 0 : position - 1);
    } else {
      value = position + 1 < count && entry(position + 1) != disabled ? entry(position + 1) : current;
    }
  }
  if (!value || !HasCallback()) return;
  const std::vector<uint8_t> bytes = UnsignedBytes(*value, sizeof(uint16_t));
  Report({.kind = CONTROL_EVENT_VALUE, .variable = variable, .offset = IfrGetStorageOffset(record), .value = bytes});
}

std::optional<EFI_STATUS> PopupSelectControl::RefreshOrRefuse(const TEXT_ACTION& action) {
  if (action.IsTick()) {
    if (list_ || PageHasControlInEdit() || !countdown_.Tick()) return EFI_UNSUPPORTED;
    return RefreshControlFromStorage(record);
  }
  if (record.Has(CONTROL_FLAG_READ_ONLY) || !focused) return EFI_UNSUPPORTED;
  return std::nullopt;
}

EFI_STATUS PopupSelectControl::OnAction(TEXT_ACTION& action) {
  if (const std::optional<EFI_STATUS> status = RefreshOrRefuse(action)) return *status;

  if (list_) {
    const EFI_STATUS status = list_->HandleAction(action);
    if (!listClosed_) return status;
    const std::optional<size_t> chosen = chosen_;
    CloseList();
    if (chosen && *chosen != selected_ && *chosen < options_.size()) {
      selected_ = *chosen;
      if (!Commit()) return EFI_SUCCESS;
    }
    return status;
  }

  const BROWSER_ACTION code = CodeFor(action);
  const bool order = IsOrderVariable(record.variable);
  switch (code) {
    case BROWSER_ACTION_SELECT:
      if (!options_.empty()) OpenList();
      return EFI_SUCCESS;
    case BROWSER_ACTION_PLUS:
    case BROWSER_ACTION_MINUS:
      if (order) {
        StepOrder(code == BROWSER_ACTION_PLUS);
        return EFI_SUCCESS;
      }
      if (options_.empty()) return EFI_SUCCESS;
      selected_ = code == BROWSER_ACTION_PLUS ? (selected_ + 1) % options_.size()
                                              : (selected_ + options_.size() - 1) % options_.size();
      Commit();
      return EFI_SUCCESS;
    default: return EFI_UNSUPPORTED;
  }
}

#include "textui/controls/ordered_list_control.h"

#include <algorithm>

#include "engine/browser/callbacks.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/string_images.h"
#include "engine/vars/cache.h"
#include "platform/base/bytes.h"
#include "textui/app/text_frame.h"
#include "textui/screen/console.h"
#include "textui/screen/screen_buffer.h"

namespace {

// The list is at least this much wider than each of its options.
constexpr size_t kListOptionPadding = 5;

}  // namespace

size_t OrderedListControl::ElementWidth() const { return std::max<size_t>(GetOrderedListElementType(record), 1); }

std::vector<uint64_t> OrderedListControl::StoredElements() const {
  const std::vector<uint8_t> stored = GetControlBytes(record);
  const size_t width = ElementWidth();
  std::vector<uint64_t> elements;
  for (size_t offset = 0; offset + width <= stored.size(); offset += width) {
    elements.push_back(LoadUnsigned(std::span(stored).subspan(offset, width)));
  }
  return elements;
}

void OrderedListControl::ArrangeInStoredOrder() {
  const std::vector<uint64_t> stored = StoredElements();
  const size_t width = ElementWidth();
  const uint64_t mask = width >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * width)) - 1;
  size_t placed = 0;
  for (const uint64_t element : stored) {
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
  return std::max<size_t>({promptLines, options_.size(), 1});
}

EFI_STATUS OrderedListControl::OnDraw() {
  return DrawQuestion([this](uint8_t attribute) {
    ArrangeInStoredOrder();
    DrawOptions(attribute);
  });
}

void OrderedListControl::DrawOptions(uint8_t attribute) const {
  const size_t available = Remaining(width, valueOffset_);
  for (size_t index = 0; index < options_.size(); ++index) {
    const std::u16string option = LoadHiiString(optionHandle_, options_[index].token);
    const std::u16string value = BracketedOption(option, available);
    DrawString(column + valueOffset_, row + index, value, attribute);
  }
  AddDirtyRows(row, row + Remaining(std::max<size_t>(options_.size(), 1), 1));
}

void OrderedListControl::ShowOrderInList() {
  MenuListContent content{.handle = optionHandle_, .title = IfrGetPromptToken(record.opcode)};
  for (const ControlOption& option : options_) content.items.push_back({.token = option.token});
  const size_t shown = selected_;
  list_->SetMenuItems(content);
  // The prompt comes from the question's package list, the options may come from another.
  list_->LoadTitle(record.handle, IfrGetPromptToken(record.opcode));
  for (const ControlOption& option : options_) {
    list_->width = std::max(list_->width, GetHiiStringColumns(optionHandle_, option.token) + kListOptionPadding);
  }
  list_->width = std::min(list_->width, Remaining(ScreenColumns, kListScreenMargin));
  list_->Select(shown);
}

void OrderedListControl::OpenList() {
  ArrangeInStoredOrder();
  list_ = std::make_unique<TextMenuList>();
  if (EFI_ERROR(list_->Initialize(record))) return list_.reset();
  if (selected_ >= options_.size()) selected_ = 0;
  ShowOrderInList();
  list_->SetCallback([this](TextObject&, const ControlCallbackRecord* choice) {
    if (choice) selected_ = choice->choice;
    listClosed_ = true;
  });
  editing = true;
  list_->Draw();
}

void OrderedListControl::Exchange(bool up) {
  if (up ? selected_ == 0 : selected_ + 1 >= options_.size()) return;
  const size_t other = up ? selected_ - 1 : selected_ + 1;
  std::swap(options_[selected_], options_[other]);
  selected_ = other;
  ShowOrderInList();
  list_->Draw();
}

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
  if (const std::optional<EFI_STATUS> status = RefreshOrRefuse(action)) return *status;

  if (!list_) {
    if (CodeFor(action) != BROWSER_ACTION_SELECT) return EFI_UNSUPPORTED;
    if (!options_.empty()) OpenList();
    return EFI_SUCCESS;
  }

  BROWSER_ACTION code = action.Code();
  if (action.IsPointer()) HandleDrag(action, code);
  if (code == BROWSER_ACTION_PLUS || code == BROWSER_ACTION_MINUS) {
    Exchange(code == BROWSER_ACTION_PLUS);
    return EFI_SUCCESS;
  }
  const EFI_STATUS status = list_->HandleAction(action);
  if (!listClosed_) {
    selected_ = list_->Selection();
    return status;
  }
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
  if (question.variable == SETUP_VAR_BOOT_ORDER || question.variable == SETUP_VAR_LEGACY_DEV_ORDER) {
    for (const ControlOption& option : options_)
      std::ranges::copy(UnsignedBytes(option.value, sizeof(uint16_t)), std::back_inserter(value));
  } else {
    // Elements that are suppressed now keep their places; the visible ones take the new order among them, and those
    // that the stored value lacked take free places.
    std::vector<uint64_t> elements = StoredElements();
    elements.resize(std::max(containers, elements.size()));
    std::vector<size_t> places;
    for (size_t index = 0; index < elements.size(); ++index) {
      if (std::ranges::find(options_, elements[index], &ControlOption::value) != options_.end())
        places.push_back(index);
    }
    for (size_t index = 0; index < elements.size() && places.size() < options_.size(); ++index) {
      if (elements[index] == 0 && std::ranges::find(places, index) == places.end()) places.push_back(index);
    }
    std::ranges::sort(places);
    while (places.size() < options_.size()) {
      places.push_back(elements.size());
      elements.push_back(0);
    }
    for (size_t index = 0; index < options_.size(); ++index) elements[places[index]] = options_[index].value;
    for (const uint64_t element : elements) std::ranges::copy(UnsignedBytes(element, width), std::back_inserter(value));
    value.resize(std::max(value.size(), containers * width));
  }
  ReportValue(question, value);
  if (question.IsInteractive()) InvokeControlCallback(question, CALLBACK_REQUEST_CHANGE);
}

// A one-of or checkbox question: its prompt and the chosen option in brackets. Enter opens the options in a popup list.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/browser/questions.h"
#include "textui/objects/control_base.h"
#include "textui/popups/menu_list.h"

// '+' and '-' step through the options; Enter in the list chooses one. Reports a CONTROL_EVENT_VALUE.
class PopupSelectControl : public TextClass<PopupSelectControl, TextControlBase> {
 public:
  EFI_STATUS Initialize(const ControlRecord& control) override;
  EFI_STATUS SetFocus(bool focus) override { return SetFocusIfActive(focus); }
  std::optional<size_t> GetControlHeight(const TextFrame* frame) override;

  EFI_STATUS OnDraw();
  EFI_STATUS OnAction(TEXT_ACTION& action);

  const std::vector<ControlOption>& Options() const { return options_; }
  size_t Selection() const { return selected_; }
  bool ListOpen() const { return list_ != nullptr; }

 protected:
  // Columns of the screen that an open list leaves free.
  static constexpr size_t kListScreenMargin = 5;

  // The options that are not suppressed now.
  void ReadOptions();
  void CloseList();
  // Draw of this class and the ones derived from it: an open list draws itself and a hidden question nothing.
  // Otherwise the options are read again, the prompt is drawn, and `drawValue` draws the rest in the attribute given.
  EFI_STATUS DrawQuestion(const std::function<void(uint8_t valueAttribute)>& drawValue);
  // The start of HandleAction of this class and the ones derived from it: the refresh on a timer tick, and the refusal
  // of every other action while the question is read-only or unfocused. Nothing when the action is the caller's.
  std::optional<EFI_STATUS> RefreshOrRefuse(const TEXT_ACTION& action);
  // Takes the value snapshot of the question, then reports its new value.
  void ReportValue(const ControlRecord& question, std::span<const uint8_t> value);

  uint8_t focusForeground_ = 0;
  uint8_t normalForeground_ = 0;
  uint8_t valueFocusForeground_ = 0;
  uint8_t valueFocusBackground_ = 0;
  uint8_t valueForeground_ = 0;
  size_t valueOffset_ = 0;
  std::unique_ptr<TextMenuList> list_;
  bool listClosed_ = false;
  std::optional<size_t> chosen_;  // what Enter in the list chose
  EFI_HII_HANDLE optionHandle_ = nullptr;
  size_t selected_ = 0;
  std::vector<ControlOption> options_;
  RefreshCountdown countdown_;

 private:
  uint8_t PromptForeground(bool grayed) const {
    return grayed ? kGrayedForeground : focused ? focusForeground_ : normalForeground_;
  }
  uint8_t ValueAttribute(bool grayed) const;
  // The option that the stored value names. A value that none has is replaced by the default in the cache, or when
  // that cannot be written, by the smallest option.
  void FindSelection(bool writeDefault);
  bool WriteOptionValue(uint64_t value);
  void DrawValue(uint8_t attribute);
  void OpenList();
  void StepOrder(bool earlier);
  // False when the control is gone after the driver's callback.
  bool Commit();
};

// The option's text in brackets, as the value column shows it, cut with "..." to fit `columns` when given.
std::u16string BracketedOption(std::u16string_view text, std::optional<size_t> columns = std::nullopt);

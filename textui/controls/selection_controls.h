// Questions with a list of options: a one-of or checkbox shows the chosen option, an ordered list all of them in their
// order. Enter opens the options in a popup list.
#pragma once

#include <memory>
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
  // The options that are not suppressed now. False when the question has none to read.
  bool ReadOptions();
  void CloseList();
  void DrawPromptColumn(uint8_t promptForeground) const;
  uint8_t PromptForeground(bool grayed) const {
    return grayed ? kGrayedForeground : focused ? focusForeground_ : normalForeground_;
  }
  uint8_t ValueAttribute(bool grayed) const;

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
  // The option that the stored value names. A value that none has is replaced by the default in the cache, or when
  // that cannot be written, by the smallest option.
  void FindSelection(bool writeDefault);
  bool WriteOptionValue(uint64_t value);
  void OpenList();
  void StepOrder(bool earlier);
  // False when the control is gone after the driver's callback.
  bool Commit();
};

// Enter opens the list, in which '+' and '-' move the highlighted option. Closing the list stores the order.
class OrderedListControl : public TextClass<OrderedListControl, PopupSelectControl> {
 public:
  EFI_STATUS Initialize(const ControlRecord& control) override;
  std::optional<size_t> GetControlHeight(const TextFrame* frame) override;

  EFI_STATUS OnDraw();
  EFI_STATUS OnAction(TEXT_ACTION& action);

 private:
  size_t ElementWidth() const;
  std::vector<uint64_t> StoredElements() const;
  // In the stored order; the options that the stored value lacks come last.
  void ArrangeInStoredOrder();
  void OpenList();
  void ShowOrderInList();
  void Exchange(bool up);
  EFI_STATUS HandleDrag(const TEXT_ACTION& action, BROWSER_ACTION& code);
  void CommitOrder();
};

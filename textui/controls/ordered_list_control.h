// An ordered-list question: its prompt and one bracketed option a row, in the stored order.
#pragma once

#include <vector>

#include "textui/controls/popup_select_control.h"

// Enter opens the list, in which '+' and '-' move the highlighted option. Closing the list stores the order.
class OrderedListControl : public TextClass<OrderedListControl, PopupSelectControl> {
 public:
  std::optional<size_t> GetControlHeight(const TextFrame* frame) override;

  EFI_STATUS OnDraw();
  EFI_STATUS OnAction(TEXT_ACTION& action);

 private:
  size_t ElementWidth() const;
  std::vector<uint64_t> StoredElements() const;
  // In the stored order; the options that the stored value lacks come last.
  void ArrangeInStoredOrder();
  void DrawOptions(uint8_t attribute) const;
  void OpenList();
  void ShowOrderInList();
  void Exchange(bool up);
  EFI_STATUS HandleDrag(const TEXT_ACTION& action, BROWSER_ACTION& code);
  void CommitOrder();
};

// The popup list: the options of a one-of question, or a menu whose items have hot keys.
#pragma once

#include <vector>

#include "platform/protocols/post_manager.h"
#include "textui/popups/popup_base.h"

struct MenuListContent {
  EFI_HII_HANDLE handle = nullptr;  // of all tokens
  uint16_t title = 0;
  uint16_t footer = 0;
  std::vector<PostMenuItem> items;  // the hidden ones last
};

// Enter or an item's hot key reports a CONTROL_EVENT_CHOICE, Esc a cancellation. The screen under the list comes back
// when it is destroyed.
class TextMenuList : public TextClass<TextMenuList, TextPopupBase> {
 public:
  ~TextMenuList() override { RestoreScreenBuffer(std::move(savedScreen_)); }

  // Fills the list from a question, or from items. The second may be repeated while the list is shown; when memory
  // cannot hold the items it answers EFI_OUT_OF_RESOURCES, and the list keeps the entries it had.
  EFI_STATUS Initialize(const ControlRecord& question) override;
  EFI_STATUS SetMenuItems(const MenuListContent& content);

  const std::vector<PostMenuItem>& Items() const { return items_; }
  size_t Selection() const { return selected_; }
  // The entry on the list's first row, which scrolls with the selection.
  size_t FirstShownEntry() const { return top_; }
  // False, and nothing changes, for an entry that is missing, hidden, disabled or a separator.
  bool Select(size_t index);
  // To the next entry that can be selected, round the ends. False when there is none.
  bool MoveSelection(bool up);

  EFI_STATUS SetFocus(bool focus) override { return StoreFocusFlag(focus); }
  EFI_STATUS OnDraw();
  EFI_STATUS OnAction(TEXT_ACTION& action);

 private:
  void LayoutMenuList(uint16_t titleToken);
  size_t ShownRows() const { return height - 2; }
  bool HasScrollBar() const { return visibleCount_ > ShownRows(); }
  void ScrollToSelection();
  void DrawScrollBar() const;
  void DrawEntry(size_t index) const;
  void HandleHotKey(const TextKeyRecord& key);
  void ReportChoice(size_t index);

  EFI_HII_HANDLE handle_ = nullptr;
  std::vector<PostMenuItem> items_;
  size_t visibleCount_ = 0;
  size_t selected_ = 0;
  size_t top_ = 0;
  SavedScreen savedScreen_;
};

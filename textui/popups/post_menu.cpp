#include "engine/strings/hii_protocols.h"
#include "platform/base/allocation.h"
#include "platform/base/status.h"
#include "textui/input/input_reader.h"
#include "textui/input/keys.h"
#include "textui/popups/menu_list.h"
#include "textui/popups/post_popups.h"

namespace {

// A menu over the caller's items, which their callbacks may change while it is open.
class PostMenu {
 public:
  PostMenu(const MenuListContent& texts, std::span<PostMenuItem> items) : content_(texts), items_(items) {
    list_.SetCallback([this](TextObject&, const ControlCallbackRecord* entry) {
      if (entry) OnItemChosen(entry->choice);
    });
  }

  EFI_STATUS Run(uint16_t& selection) {
    // The caller chooses how many items there are, so memory may not hold the menu's copies of them.
    if (!TryReserve(content_.items, items_.size()) || !TryReserve(origins_, items_.size())) return EFI_OUT_OF_RESOURCES;
    RETURN_IF_ERROR(RebuildPostMenu());
    // The caller counts its own items, and hidden ones come last in the list.
    const auto entry = std::ranges::find(origins_, selection);
    if (!(entry != origins_.end() && list_.Select(entry - origins_.begin())) && !SelectFirst()) return EFI_UNSUPPORTED;
    for (TextInputReader reader; !result_;) {
      selection = origins_[list_.Selection()];
      list_.Draw();
      FlushScreenBuffer();
      TEXT_ACTION& action = reader.WaitForKey();
      list_.HandleAction(action);
      if (Aborts(action)) result_ = EFI_ABORTED;
    }
    if (result_ == EFI_SUCCESS) selection = chosen_;
    return *result_;
  }

 private:
  bool SelectFirst() { return list_.Select(0) || list_.MoveSelection(false); }

  EFI_STATUS RebuildPostMenu() {
    content_.items.clear();
    origins_.clear();
    for (const bool hidden : {false, true}) {
      for (uint16_t index = 0; index < items_.size(); ++index) {
        PostMenuItem& item = items_[index];
        if (item.token == PostMenuItem::kHiddenToken && !item.IsHidden()) item.kind = POST_MENU_ITEM_HIDDEN;
        if (item.IsHidden() != hidden) continue;
        content_.items.push_back(item);
        origins_.push_back(index);
      }
    }
    return list_.SetMenuItems(content_);
  }

  // The highlight stays on its item, or moves on when that can no longer be selected.
  void SyncPostMenuItems() {
    const uint16_t highlighted = origins_[list_.Selection()];
    if (EFI_ERROR(RebuildPostMenu())) {
      result_ = EFI_OUT_OF_RESOURCES;
      return;
    }
    for (size_t entry = 0; entry < origins_.size(); ++entry) {
      if (origins_[entry] >= highlighted && list_.Select(entry)) return;
    }
    if (!SelectFirst()) result_ = EFI_ABORTED;
  }

  void OnItemChosen(uint16_t entry) {
    chosen_ = origins_[entry];
    if (const PostMenuItem item = items_[chosen_]; item.callback) {
      item.callback(item.context, &list_, &entry);
      list_.Select(entry);
      if (entry < origins_.size()) chosen_ = origins_[entry];
      SyncPostMenuItems();
    }
    if (!result_ && !items_[chosen_].callback) result_ = EFI_SUCCESS;
  }

  bool Aborts(const TEXT_ACTION& action) const {
    bool hasAbortKey = false;
    for (const PostMenuItem& item : list_.Items()) {
      if (item.kind != POST_MENU_ITEM_ABORT_KEY) continue;
      if (KeyMatches(action.key, item.hotKey)) return true;
      hasAbortKey = true;
    }
    return !hasAbortKey && action.Code() == BROWSER_ACTION_ESCAPE;
  }

  MenuListContent content_;
  std::span<PostMenuItem> items_;
  std::vector<uint16_t> origins_;  // for each entry of the list, its index among the caller's items
  TextMenuList list_;
  uint16_t chosen_ = 0;
  std::optional<EFI_STATUS> result_;
};

}  // namespace

EFI_STATUS RunTextMenuPopup(EFI_HII_HANDLE handle, uint16_t title, uint16_t help, PostMenuItem* items, uint16_t count,
                            uint16_t* selection) {
  if (!items || !selection) return EFI_INVALID_PARAMETER;
  return PostMenu({.handle = handle ? handle : DriverHiiHandle, .title = title, .footer = help}, {items, count})
      .Run(*selection);
}

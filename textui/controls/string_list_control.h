// The strip of top-level page titles at the top of a text-mode page. Left and Right switch pages.
#pragma once

#include <vector>

#include "textui/objects/control_base.h"
#include "textui/screen/boxes.h"

// Reports a CONTROL_EVENT_PAGE_TAB with the page of the tab.
class StringListControl : public TextClass<StringListControl, TextControlBase> {
 public:
  struct Tab {
    EFI_HII_HANDLE handle;
    uint16_t page;
    uint16_t title;
  };

  EFI_STATUS Initialize(const ControlRecord& control) override;
  // Builds the tabs again.
  void RebuildTabs();
  EFI_STATUS SetFocus(bool focus) override { return StoreFocusFlag(focus); }
  void SetDimensions(size_t newWidth, size_t newHeight) override;
  void SetUsableWidth(size_t newWidth) { usableWidth_ = Remaining(newWidth, 2); }

  EFI_STATUS OnDraw();
  EFI_STATUS OnAction(TEXT_ACTION& action);

  const std::vector<Tab>& Tabs() const { return tabs_; }
  size_t CurrentTab() const { return currentTab_; }
  bool OnSubPage() const { return onSubPage_; }

 private:
  // The tabs of the row-full that holds the current one.
  void LayoutVisibleTabs(const std::vector<std::u16string>& titles);

  uint8_t currentForeground_ = 0;
  uint8_t currentBackground_ = 0;
  std::vector<Tab> tabs_;
  size_t currentTab_ = 0;
  bool onSubPage_ = false;
  size_t usableWidth_ = 0;
  size_t firstVisible_ = 0;
  size_t groupsBefore_ = 0;
  size_t groups_ = 0;
  size_t visibleCount_ = 0;
};

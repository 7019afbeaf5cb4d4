#include "textui/controls/string_list_control.h"

#include "engine/browser/conditions.h"
#include "engine/hooks/hooks.h"
#include "engine/ifr/accessors.h"
#include "engine/strings/hii_strings.h"
#include "platform/base/format.h"
#include "platform/base/status.h"
#include "textui/app/page_lookups.h"
#include "textui/app/text_application.h"
#include "textui/screen/console.h"
#include "textui/screen/screen_buffer.h"

namespace {

constexpr char16_t kMoreLeft = u'\u25C4';
constexpr char16_t kMoreRight = u'\u25BA';

const PageRecord* PageAt(size_t number) {
  if (number < PageList.size()) return &PageList[number];
  const TextPage* page = TextApplicationInstance ? TextApplicationInstance->Page(number) : nullptr;
  return page ? &page->record : nullptr;
}

size_t PageCount() {
  return std::max(PageList.size(), TextApplicationInstance ? TextApplicationInstance->pages.size() : size_t{0});
}

const PageRecord* FindByNumber(uint16_t number) {
  for (size_t index = 0; index < PageCount(); ++index) {
    if (const PageRecord* page = PageAt(index); page && page->number == number) return page;
  }
  return nullptr;
}

}  // namespace

EFI_STATUS StringListControl::Initialize(const ControlRecord& control) {
  RETURN_IF_ERROR(TextControlBase::Initialize(control));
  RebuildTabs();
  record.help = IfrGetHelpToken(record.opcode);
  focused = false;
  const ControlColors colors = HookGetControlColors();
  currentForeground_ = colors.secondaryBackground;
  currentBackground_ = colors.secondaryForeground;
  foreground = colors.popupForeground;
  background = colors.popupBackground;
  return EFI_SUCCESS;
}

void StringListControl::RebuildTabs() {
  onSubPage_ = false;
  tabs_.clear();
  currentTab_ = 0;
  std::optional<uint16_t> topOfShown;
  for (size_t index = 0; index < PageCount(); ++index) {
    const PageRecord* page = PageAt(index);
    if (!page || !page->IsLive() || page->number == kRootPage) continue;
    if (page->parent == kRootPage) {
      if (!page->Has(PAGE_FLAG_ADDED)) tabs_.push_back({page->handle, page->number, page->title});
      continue;
    }
    if (page->number != record.page) continue;
    // A sub-page shows the tab of the top-level page above it. The walk is bounded, because parents can form a cycle.
    const PageRecord* top = page;
    for (size_t step = 0; top && top->parent != kRootPage && step < PageCount(); ++step)
      top = FindByNumber(top->parent);
    if (top && top->parent == kRootPage) topOfShown = top->number;
    onSubPage_ = true;
  }
  const uint16_t current = topOfShown.value_or(record.page);
  for (size_t index = 0; index < tabs_.size(); ++index) {
    if (tabs_[index].page == current) currentTab_ = index;
  }
}

void StringListControl::SetDimensions(size_t newWidth, size_t newHeight) {
  usableWidth_ = Remaining(newWidth, 2);
  TextControlBase::SetDimensions(Remaining(newWidth, 2), newHeight);
}

void StringListControl::LayoutVisibleTabs(const std::vector<std::u16string>& titles) {
  const size_t available = Remaining(usableWidth_, 2);
  firstVisible_ = groupsBefore_ = groups_ = visibleCount_ = 0;
  size_t sum = 0;
  for (size_t index = 0; index < titles.size(); ++index) {
    const size_t tabWidth = std::min(TextColumns(titles[index]) + 2, available);
    sum += tabWidth;
    if (sum >= available) {
      ++groups_;
      if (index > currentTab_) break;
      ++groupsBefore_;
      visibleCount_ = 0;
      sum = tabWidth + 2;
      firstVisible_ = index;
    }
    ++visibleCount_;
  }
}

EFI_STATUS StringListControl::OnDraw() {
  const uint8_t attribute = foreground | background;
  DrawBlanks(column, row, usableWidth_, attribute);
  const CONTROL_STATE state = EvaluateControlConditions(record);
  if (!IsShownOrGrayed(state)) return EFI_UNSUPPORTED;

  std::vector<std::u16string> titles;
  for (const Tab& tab : tabs_) {
    std::optional<std::u16string> title = FindHiiString(tab.handle, tab.title);
    if (!title) return EFI_OUT_OF_RESOURCES;
    titles.push_back(ShortenText(*title, Remaining(usableWidth_, 4), Remaining(usableWidth_, 5)));
  }
  LayoutVisibleTabs(titles);

  if (groupsBefore_ != 0 && !onSubPage_) DrawString(column, row, Format(u"%c ", kMoreLeft), attribute);
  size_t x = column + 1;
  for (size_t index = firstVisible_; index < firstVisible_ + visibleCount_ && index < tabs_.size(); ++index) {
    const bool current = index == currentTab_;
    std::u16string title = titles[index];
    const bool last = Remaining(x + TextColumns(title), 2) > Remaining(usableWidth_, 2);
    if (last) title = ShortenText(title, 0, Remaining(usableWidth_, x + 7));
    if (current) {
      DrawString(x, row, Format(u" %s ", title), currentBackground_ | currentForeground_);
    } else if (!onSubPage_) {
      DrawString(x, row, Format(u" %s ", title), attribute);
    }
    x += TextColumns(title) + 2;
    if (last) break;
  }
  if (groupsBefore_ < groups_ && !onSubPage_)
    DrawString(Remaining(ScreenColumns, 1), row, Format(u"%c", kMoreRight), attribute);
  AddDirtyRow(row);
  return state == CONTROL_GRAYED ? kDrawnGrayed : EFI_SUCCESS;
}

EFI_STATUS StringListControl::OnAction(TEXT_ACTION& action) {
  if (!action.IsKey()) return EFI_UNSUPPORTED;
  const TextApplication* application = TextApplicationInstance;
  if (!application || !application->Page(application->currentPage) || IsModalPage(application->currentPage)) {
    return EFI_UNSUPPORTED;
  }
  const BROWSER_ACTION code = action.Code();
  if (code != BROWSER_ACTION_LEFT && code != BROWSER_ACTION_RIGHT) return EFI_UNSUPPORTED;
  // Nothing to switch to: a strip without tabs uses the key all the same.
  if (onSubPage_ || tabs_.empty()) return EFI_SUCCESS;
  const size_t count = tabs_.size();
  const size_t target = code == BROWSER_ACTION_LEFT ? (currentTab_ + count - 1) % count : (currentTab_ + 1) % count;
  Report({.kind = CONTROL_EVENT_PAGE_TAB, .page = tabs_[target].page});
  return EFI_SUCCESS;
}

/*
 * Runs the text-mode setup as one loop over a list of page objects indexed by page number. Each
 * pass draws the current page, reads one action, offers it to the page and, if the page neither
 * used it nor changed the page, to the application's own keys and click areas. Handlers don't
 * switch pages or rebuild them on the spot: they set currentPage and flags such as
 * pageChangeRequested and pagesStale, which the loop picks up between actions. Initialize() has to
 * fill the page list before Run(), which ends at once without a current page.
 */
#include "textui/app/text_application.h"

#include "engine/browser/conditions.h"
#include "engine/vars/save.h"
#include "platform/base/status.h"
#include "textui/app/frame_helpers.h"
#include "textui/controls/string_list_control.h"
#include "textui/screen/console.h"
#include "textui/screen/screen_buffer.h"
#include "textui/upcalls.h"

namespace {

struct HotClickRow {
  ClickArea area;
  void (*handler)(TextApplication& application, const TextHotClick& click);
};

void NoClick(TextApplication&, const TextHotClick&) {}

// The main area, the help and the legend: three for each screen size.
constexpr HotClickRow HotClickTable[] = {
    {{1, 3, 65, 29}, MainAreaClick}, {{67, 3, 99, 14}, NoClick}, {{67, 16, 99, 29}, LegendAreaClick},
    {{1, 3, 52, 21}, MainAreaClick}, {{54, 3, 78, 11}, NoClick}, {{54, 13, 78, 21}, LegendAreaClick},
};
// Must match the number of rows per screen size in HotClickTable, since OnAction() finds the rows
// of a size by this step.
constexpr size_t kClicksPerLayout = 3;

constexpr std::pair<uint16_t, LegendLine> kFunctionKeys[] = {
    {SCAN_F1, LegendLine::kHelp},
    {SCAN_F2, LegendLine::kPreviousValues},
    {SCAN_F3, LegendLine::kDefaults},
    {SCAN_F4, LegendLine::kSaveAndExit},
    // Only an Esc that no page used reaches the application: that of a top-level page with nowhere to go back to.
    {SCAN_ESC, LegendLine::kExit},
};

bool IsLockKey(const TextKeyRecord& key) {
  return key.physicalKey == EfiKeyCapsLock || key.physicalKey == EfiKeyNLck || key.physicalKey == EfiKeySLck;
}

}  // namespace

TextApplication::TextApplication() {
  TextApplicationInstance = this;
  RunningTextSetup = this;
}

TextApplication::~TextApplication() {
  // The pointers are cleared only if they still name this object, so destroying an older
  // application does not unregister a newer one.
  if (TextApplicationInstance == this) TextApplicationInstance = nullptr;
  if (RunningTextSetup == this) RunningTextSetup = nullptr;
}

EFI_STATUS TextApplication::Initialize() {
  if (PageList.empty()) return EFI_OUT_OF_RESOURCES;
  pages.clear();
  for (size_t number = 0; number < PageList.size(); ++number) {
    // ShownPage() names the page under construction while it is built, but Page() gives null for
    // it until AddPage() has stored it.
    currentPage = static_cast<uint16_t>(number);
    AddPage(PageList[number]);
  }
  currentPage = 0;
  pageChangeRequested = true;
  hotKeys.clear();
  // The function keys of the graphical setup act on its own pages, so here they do what their legend lines do.
  for (const auto& [scanCode, line] : kFunctionKeys) {
    auto hotKey = std::make_unique<TextHotKey>(PostHotKey{.scanCode = scanCode});
    hotKey->SetCallback([this, line](TextObject&, const ControlCallbackRecord*) { RunLegendAction(*this, line); });
    hotKeys.push_back(std::move(hotKey));
  }
  hotClicks.clear();
  for (const HotClickRow& row : HotClickTable) {
    auto click = std::make_unique<TextHotClick>(row.area);
    click->SetCallback([this, handler = row.handler](TextObject& sender, const ControlCallbackRecord*) {
      handler(*this, static_cast<TextHotClick&>(sender));
    });
    hotClicks.push_back(std::move(click));
  }
  return EFI_SUCCESS;
}

EFI_STATUS TextApplication::AddPage(const PageRecord& page) {
  // The empty slot goes in before anything can fail, so a page that is skipped or fails to
  // initialize still takes up its number and later pages keep theirs.
  pages.emplace_back();
  if (!page.handle) return EFI_SUCCESS;
  auto made = std::make_unique<TextPage>();
  RETURN_IF_ERROR(made->Initialize(page));
  pages.back() = std::move(made);
  return EFI_SUCCESS;
}

EFI_STATUS TextApplication::OnAction(TEXT_ACTION& action) {
  for (const std::unique_ptr<TextHotKey>& key : hotKeys) {
    if (!EFI_ERROR(key->HandleAction(action))) return EFI_SUCCESS;
  }
  // On the wide layout this tries rows 0 to 2 of the click table, on the other one rows 3 to 5.
  const size_t first = ScreenColumns == kWideLayout.columns ? 0 : kClicksPerLayout;
  for (size_t index = first; index < first + kClicksPerLayout && index < hotClicks.size(); ++index) {
    const EFI_STATUS status = hotClicks[index]->HandleAction(action);
    if (!EFI_ERROR(status)) return status;
  }
  // Lock keys and keys with neither scan code nor character count as used, so they end here
  // quietly.
  if (action.IsKey() && (IsLockKey(action.key) || (action.key.scanCode == SCAN_NULL && action.key.unicodeChar == 0)))
    return EFI_SUCCESS;
  return EFI_UNSUPPORTED;
}

void TextApplication::ReturnFromSubPage(TextPage& page) {
  // An objection by the page's rules keeps the user on the page, with focus and scrolling
  // untouched.
  if (ShowInconsistentMessage(page.record)) return;
  if (TextFrame* main = page.FrameOfType(FRAME_TYPE_MAIN)) {
    // The sub-page is left with the focus on its first control that takes it and scrolled to the
    // top, which is how it appears when entered again.
    for (size_t index = 0; index < main->controls.size(); ++index) {
      if (main->FocusControlAt(index)) break;
    }
    main->firstVisible = 0;
  }
  // The history decides where to go; the parent page is only the fallback when it knows no earlier
  // page.
  currentPage = history.FindPreviousPage(page.record.number).value_or(page.record.parent);
  RequestPageChange(PageChange::kSubPage);
}

void TextApplication::LeaveCurrentPage() {
  TextPage* page = Page(currentPage);
  if (!page) return;
  // A page directly below the root has no page to return to, so leaving it means asking whether to
  // leave setup. The answer ends the loop in Run().
  if (page->record.parent == kRootPage) {
    exitAnswer = ExitWithoutSaving();
    return;
  }
  if (page->record.parent == page->record.number) return;
  const uint16_t from = page->record.number;
  ReturnFromSubPage(*page);
  history.RecordPageTransition(from, currentPage);
}

void TextApplication::AbandonEdit() {
  if (TextPage* page = Page(currentPage)) {
    for (const std::unique_ptr<TextFrame>& frame : page->frames) {
      if (TextControlBase* control = frame->FocusedControl()) control->editing = false;
    }
  }
  redrawRequested = true;
}

void TextApplication::ShowCurrentPage() {
  TextPage* page = Page(currentPage);
  if (!page) return;
  // The strip marks the tab of the page that is shown now.
  if (TextFrame* tabs = page->FrameOfType(FRAME_TYPE_TABS); tabs && !tabs->controls.empty()) {
    static_cast<StringListControl&>(*tabs->controls.front()).RebuildTabs();
  }
  ClearScreenBuffer();
  AddAllDirtyRows();
}

void TextApplication::Run() {
  while (!exitRequested && !exitAnswer) {
    // A page change leaves a redraw request standing, because || stops at the first true flag; the
    // request is then served in the next pass.
    if (std::exchange(pageChangeRequested, false) || std::exchange(redrawRequested, false)) ShowCurrentPage();
    TextPage* page = Page(currentPage);
    if (!page) break;
    page->Draw();
    FlushScreenBuffer();
    if (EFI_ERROR(reader.GetNextAction())) continue;
    const uint16_t shown = currentPage;
    // A changed currentPage means that the page did act on the action, whatever its status, so the
    // application must not act on it a second time.
    if (page->HandleAction(reader.action) != EFI_SUCCESS && currentPage == shown) HandleAction(reader.action);
    reader.ClearAction();
    // Rebuilding destroys every page object, so it waits until the page's handler has returned and
    // the page pointer is no longer used.
    if (std::exchange(pagesStale, false)) RebuildPages();
  }
}

void TextApplication::RebuildPages() {
  const uint16_t shown = currentPage;
  pages.clear();
  for (size_t number = 0; number < PageList.size(); ++number) {
    currentPage = static_cast<uint16_t>(number);
    AddPage(PageList[number]);
  }
  // The page shown before may have lost its package list or its number; page 0 takes its place
  // then.
  currentPage = Page(shown) ? shown : 0;
  RequestPageChange(PageChange::kTopLevel);
}

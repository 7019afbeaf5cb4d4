/*
 * Builds a page as one frame for each entry of the layout table, keeps the text of the label
 * frames up to date, and passes actions on to the frames. Drawing and help depend on each other:
 * the help text follows the main frame's focus, which can move during drawing. An action goes to
 * the frames first and then to the Esc handling; after that, pending package changes and refreshes
 * are applied, unless a control is in edit. Page switches are made through the application's
 * currentPage and history.
 */
#include "textui/app/text_page.h"

#include "engine/browser/conditions.h"
#include "engine/setup/dynamic_form_sets.h"
#include "engine/strings/hii_protocols.h"
#include "generated/strings.h"
#include "platform/base/status.h"
#include "textui/app/frame_helpers.h"
#include "textui/app/page_lookups.h"
#include "textui/app/text_application.h"
#include "textui/controls/label_control.h"

EFI_STATUS TextPage::Initialize(const PageRecord& page) {
  record = page;
  frames.clear();
  EFI_STATUS status = EFI_SUCCESS;
  for (const FrameLayout& layout : FrameLayoutTable) {
    frames.push_back(std::make_unique<TextFrame>(layout, record.number));
    status = FillFrame(*frames.back(), record);
  }
  return status;
}

void TextPage::SetFrameLabelText(FRAME_TYPE type, EFI_HII_HANDLE handle, uint16_t token) {
  TextFrame* frame = FrameOfType(type);
  // Token 0 stands for no text and leaves the label as it was.
  if (!frame || token == 0 || frame->controls.empty()) return;
  TextControlBase& first = *frame->controls.front();
  first.record.handle = handle;
  if (first.record.kind == CONTROL_KIND_SUBTITLE && first.record.opcode.Code() == EFI_IFR_SUBTITLE_OP) {
    // Each label has an opcode of its own, so no other page changes with it.
    static_cast<LabelControl&>(first).SetText(handle, token);
  }
}

void TextPage::UpdateHelpFrame() {
  // The default text goes in first, so a control without help does not leave the help of the
  // previous one on display.
  SetFrameLabelText(FRAME_TYPE_HELP, DriverHiiHandle, STR_NO_ITEM_HELP);
  const TextFrame* main = FrameOfType(FRAME_TYPE_MAIN);
  const TextControlBase* control = main ? main->FocusedControl() : nullptr;
  if (control && control->focused && control->record.help != 0) {
    SetFrameLabelText(FRAME_TYPE_HELP, control->record.handle, control->record.help);
  }
}

EFI_STATUS TextPage::OnDraw() {
  UpdateHelpFrame();
  SetFrameLabelText(FRAME_TYPE_TITLE, DriverHiiHandle, SetupScreenStrings.title);
  if (TextFrame* tabs = FrameOfType(FRAME_TYPE_TABS); tabs && !tabs->controls.empty()) {
    tabs->controls.front()->record.handle = record.title ? record.handle : DriverHiiHandle;
  }
  SetFrameLabelText(FRAME_TYPE_LEGEND, DriverHiiHandle, STR_TEXT_KEY_LEGEND);
  if (TextApplicationInstance && TextApplicationInstance->pageChangeRequested) {
    TextApplicationInstance->pageChangeKind = PageChange::kNone;
  }

  TextFrame* main = FrameOfType(FRAME_TYPE_MAIN);
  const TextControlBase* focus = main ? main->FocusedControl() : nullptr;
  // During an edit the other frames stay as painted, and the main frame paints just the edited
  // control.
  if (focus && focus->editing) return main->Draw();
  // The help follows the focus, which the main frame may move while it draws.
  for (size_t start = 0, pass = 0; start < frames.size() && pass < 2; ++pass) {
    const std::optional<size_t> before = main ? main->focused : std::nullopt;
    size_t index = start;
    for (; index < frames.size(); ++index) {
      frames[index]->Draw();
      if (frames[index].get() == main && main->focused != before) break;
    }
    if (index == frames.size()) break;
    UpdateHelpFrame();
    start = 1;
  }
  return EFI_SUCCESS;
}

EFI_STATUS TextPage::OnAction(TEXT_ACTION& action) {
  EFI_STATUS status = EFI_UNSUPPORTED;
  for (const FRAME_TYPE type :
       {FRAME_TYPE_MAIN, FRAME_TYPE_TITLE, FRAME_TYPE_HELP, FRAME_TYPE_LEGEND, FRAME_TYPE_TABS, FRAME_TYPE_BOTTOM}) {
    TextFrame* frame = FrameOfType(type);
    // The main frame is asked first, and only EFI_SUCCESS stops the search; a warning status lets
    // the next frame try.
    if (frame && frame->HandleAction(action) == EFI_SUCCESS) {
      status = EFI_SUCCESS;
      break;
    }
  }
  if (status != EFI_SUCCESS) status = HandleEscape(action);

  // Changes to the form sets wait while a control is in edit, because they can replace the data
  // that the edit works on.
  if (PackageChangesPending() && !PageHasControlInEdit(this)) {
    status = ApplyPendingPackageChanges();
    // The pages are built again from the new setup data once this one is no longer busy.
    if (status == EFI_SUCCESS && TextApplicationInstance) TextApplicationInstance->pagesStale = true;
  }
  if (RefreshEventsPending() && !PageHasControlInEdit(this)) ApplyRefreshEvents();
  if (status == EFI_SUCCESS && TextApplicationInstance) {
    // An action may have set currentPage to another page by now, so the step from this page to
    // that one goes into the history.
    TextApplicationInstance->history.RecordPageTransition(record.number, TextApplicationInstance->currentPage);
  }
  return status;
}

EFI_STATUS TextPage::HandleEscape(TEXT_ACTION& action) {
  if (IsModalPage(record.number)) {
    // The application is asked next about an unused action. With its kind cleared, a key pressed
    // on a modal page no longer counts as a key there.
    if (action.IsKey()) action.kind = TEXT_ACTION_NONE;
    return EFI_UNSUPPORTED;
  }
  if ((!action.IsKey() && !action.IsPointer()) || action.Code() != BROWSER_ACTION_ESCAPE) return EFI_UNSUPPORTED;
  TextApplication* application = TextApplicationInstance;
  if (!application) return EFI_UNSUPPORTED;
  if (record.parent == kRootPage) {
    if (!application->Page(application->currentPage)) return EFI_ABORTED;
    const std::optional<uint16_t> previous = application->history.FindPreviousPage(application->currentPage);
    // With no earlier page the Esc stays unused, and Run() hands it to the application, whose Esc
    // hot key runs the exit line of the legend.
    if (!previous) return EFI_NOT_FOUND;
    application->currentPage = *previous;
    return EFI_SUCCESS;
  }
  // A page that is its own parent has nowhere to return to.
  if (record.parent == record.number) return EFI_UNSUPPORTED;
  application->ReturnFromSubPage(*this);
  // The Esc counts as used even if a rule kept the user on the page; otherwise the application
  // would take it as a wish to exit.
  return EFI_SUCCESS;
}

/*
 * Answers questions about the page on display by going through the application instance and the
 * page's main frame, and gives null or false as soon as a link in that chain is missing.
 */
#include "textui/app/page_lookups.h"

#include "textui/app/text_application.h"

TextPage* CurrentTextPage() {
  return TextApplicationInstance ? TextApplicationInstance->Page(TextApplicationInstance->currentPage) : nullptr;
}

bool IsModalPage(size_t page) {
  const PageRecord* record = GetPageInfo(page);
  return record && record->Has(PAGE_FLAG_MODAL);
}

TextControlBase* FindPageControl(CONTROL_KIND kind, EFI_HII_HANDLE handle, uint16_t questionId) {
  const TextFrame* frame = CurrentTextPage() ? CurrentTextPage()->FrameOfType(FRAME_TYPE_MAIN) : nullptr;
  if (!frame) return nullptr;
  for (const std::unique_ptr<TextControlBase>& control : frame->controls) {
    const ControlRecord& record = control->record;
    if (record.kind == kind && record.handle == handle && record.questionId == questionId) return control.get();
  }
  return nullptr;
}

bool PageHasControlInEdit(const TextPage* page) {
  // FocusedControl() gives null for a stale index too, so a frame that has lost its controls
  // counts as not in edit.
  return page && std::ranges::any_of(page->frames, [](const std::unique_ptr<TextFrame>& frame) {
           return frame->FocusedControl() && frame->FocusedControl()->editing;
         });
}

#include "gui/pages/save_summary.h"

#include <utility>

#include "engine/browser/notices.h"
#include "engine/strings/hii_strings.h"
#include "engine/vars/save.h"
#include "generated/strings.h"
#include "gui/binding/page_display.h"
#include "gui/pages/change_log.h"
#include "gui/pages/dialogs/dialog_frame.h"
#include "gui/pages/exit_actions.h"
#include "gui/runtime/application.h"

namespace {

constexpr int32_t kSummaryWidth = 640;

ItemTree SummaryPage;
bool SummaryIsSave = false;

// The lines are read when the popup is filled: by then an edit box that was being typed in has committed.
void BuildSummaryPage(EFI_STRING_ID title, EFI_STRING_ID legend, std::vector<std::u16string> (*readLines)(),
                      ItemActivationHandler accept) {
  const auto fill = [readLines](ListBinding& list) {
    list.options = readLines();
    if (list.options.empty()) list.options.push_back(LoadDriverString(STR_NO_CHANGES));
  };
  SummaryPage = BuildPopupListDialog({
      .title = LoadDriverString(title),
      .legend = LoadDriverString(legend),
      .list = {.fill = fill},
      .accept = std::move(accept),
      .width = kSummaryWidth,
  });
}

void SaveSummaryOk() {
  const std::vector<std::u16string> changes = BuildSettingChangeLog(ChangeLogReader::kEventLog);
  if (!SaveSetup()) return GoToPreviousPage();
  // A failure is told as a setting's is, and the reset waits, so that another save can store the log.
  if (EFI_ERROR(WriteEventLog(changes))) {
    ShowSaveFailure();
    return GoToPreviousPage();
  }
  ResetRequired = true;
  GetApplication().RequestExit();
}

}  // namespace

void OpenSaveSummary() {
  SummaryIsSave = true;
  BuildSummaryPage(
      STR_SAVE_AND_RESET, STR_SAVE_AND_RESET_QUESTION, [] { return BuildSettingChangeLog(); }, SaveSummaryOk);
  ShowPage(SummaryPage, &SummaryPage.Find(DIALOG_OK)->descriptor);
}

bool IsSaveSummaryDisplayed() { return SummaryIsSave && SummaryPage.IsDisplayed(); }

void EventLogToolbarButton() {
  SummaryIsSave = false;
  BuildSummaryPage(STR_LAST_MODIFIED_TITLE, STR_LAST_MODIFIED_LEGEND, ReadEventLog, {});
  ShowPage(SummaryPage);
}

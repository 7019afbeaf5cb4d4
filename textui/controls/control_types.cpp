#include "textui/controls/control_types.h"

#include "engine/browser/questions.h"
#include "engine/upcalls.h"
#include "engine/vars/cache.h"
#include "engine/vars/save.h"
#include "platform/base/bytes.h"
#include "platform/base/scope.h"
#include "platform/base/text.h"
#include "textui/app/text_application.h"
#include "textui/controls/date_time_controls.h"
#include "textui/controls/label_control.h"
#include "textui/controls/numeric_control.h"
#include "textui/controls/ordered_list_control.h"
#include "textui/controls/prompt_controls.h"
#include "textui/controls/string_control.h"
#include "textui/controls/string_list_control.h"
#include "textui/controls/submenu_control.h"
#include "textui/controls/text_statement_control.h"
#include "textui/upcalls.h"

namespace {

template <typename Control>
std::unique_ptr<TextControlBase> Make() {
  return std::make_unique<Control>();
}

void Ignore(TextFrame&, TextControlBase&, const ControlCallbackRecord&) {}

constexpr ControlTypeEntry kControlTypes[] = {
    {CONTROL_KIND_STRING_LIST, Make<StringListControl>, OnPageLinkSelected},
    {CONTROL_KIND_SUBMENU, Make<SubmenuControl>, OnSubmenuSelected},
    {CONTROL_KIND_PROMPT, Make<PromptControl>, Ignore},
    {CONTROL_KIND_TEXT, Make<TextStatementControl>, nullptr},
    {CONTROL_KIND_STRING, Make<StringControl>, OnControlValueChanged},
    {CONTROL_KIND_DATE, Make<DateControl>, nullptr},
    {CONTROL_KIND_TIME, Make<TimeControl>, nullptr},
    {CONTROL_KIND_ONE_OF, Make<PopupSelectControl>, OnControlValueChanged},
    {CONTROL_KIND_CHECKBOX, Make<PopupSelectControl>, OnControlValueChanged},
    {CONTROL_KIND_SUBTITLE, Make<LabelControl>, nullptr},
    {CONTROL_KIND_NUMERIC, Make<NumericControl>, OnControlValueChanged},
    {CONTROL_KIND_ORDERED_LIST, Make<OrderedListControl>, OnControlValueChanged},
    {CONTROL_KIND_PASSWORD, upcall::MakePasswordControl, OnPasswordEntered},
    {CONTROL_KIND_ACTION, Make<ActionControl>, Ignore},
    {CONTROL_KIND_RESET_BUTTON, Make<ResetButtonControl>, Ignore},
};

bool IsKnownVariable(uint32_t index) { return index < SetupVariableList.size(); }

void NoteResetRequired(const TextControlBase& control) {
  if (control.record.Has(CONTROL_FLAG_RESET_REQUIRED)) ResetRequired = true;
}

}  // namespace

std::span<const ControlTypeEntry> ControlTypeTable() { return kControlTypes; }

void OnSubmenuSelected(TextFrame& frame, TextControlBase& control, const ControlCallbackRecord& record) {
  TextApplication* application = TextApplicationInstance;
  if (record.kind != CONTROL_EVENT_SUBMENU || !application) return;
  application->currentPage = record.page;
  const uint16_t target = control.record.targetQuestionId;
  TextPage* page = application->Page(record.page);
  TextFrame* main = page ? page->FrameOfType(FRAME_TYPE_MAIN) : nullptr;
  if (target != 0 && main) {
    for (size_t index = 0; index < main->controls.size(); ++index) {
      if (main->controls[index]->record.questionId == target) {
        main->FocusControlAt(index);
        break;
      }
    }
  }
  application->RequestPageChange(PageChange::kSubPage);
}

void OnPageLinkSelected(TextFrame& frame, TextControlBase& control, const ControlCallbackRecord& record) {
  TextApplication* application = TextApplicationInstance;
  if (record.kind != CONTROL_EVENT_PAGE_TAB || !application) return;
  application->currentPage = record.page;
  application->RequestPageChange(PageChange::kTopLevel);
  application->history.Clear();
}

void OnControlValueChanged(TextFrame& frame, TextControlBase& control, const ControlCallbackRecord& record) {
  if (record.kind != CONTROL_EVENT_VALUE || !IsKnownVariable(record.variable)) return;
  SetupVarCacheWrite(record.variable, record.offset, record.value);
  if (record.variable == SETUP_VAR_LANGUAGE) SetupVarCacheWriteQuiet(record.variable, record.offset, record.value);
  NoteResetRequired(control);
}

void OnPasswordEntered(TextFrame& frame, TextControlBase& control, const ControlCallbackRecord& record) {
  if (record.kind != CONTROL_EVENT_PASSWORD || !IsKnownVariable(record.variable)) return;
  std::u16string text = Utf16FromBytes(record.value);
  const ScopeExit forget([&] { Wipe(text); });
  const EFI_STATUS drive = upcall::SetDrivePassword(control.record, text);
  // A drive that refused the password must not find it in the variable either.
  if (drive != EFI_UNSUPPORTED) return;
  if (IsBrowserEncodedPassword(control.record)) {
    Bytes encoded = upcall::EncodeStoredPassword(text, record.value.size());
    SetupVarCacheWrite(record.variable, record.offset, encoded);
    Wipe(encoded);
  } else {
    SetupVarCacheWrite(record.variable, record.offset, record.value);
  }
  NoteResetRequired(control);
}

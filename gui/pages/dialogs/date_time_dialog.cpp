#include "gui/pages/dialogs/date_time_dialog.h"

#include "generated/strings.h"
#include "gui/binding/item_template.h"
#include "gui/binding/item_widgets.h"
#include "gui/binding/page_display.h"
#include "gui/binding/page_refresh.h"
#include "gui/pages/dialogs/dialog_frame.h"
#include "gui/pages/styles.h"
#include "platform/uefi/services.h"

namespace {

constexpr int32_t kBandTop = kDialogTop;
constexpr int32_t kBandHeight = 351;
constexpr int32_t kDateRow = 306;
constexpr int32_t kTimeRow = 386;
constexpr int32_t kButtonRow = 522;
// Half a second between readings of the clock.
constexpr int32_t kTickPeriod = 5;

struct DateTimeDialogState {
  EFI_TIME value{};
  bool live = true;  // the fields follow the clock until the user types into one
};
DateTimeDialogState State;
ItemTree DateTimeDialogRoot;

void ReadClock() {
  EFI_TIME now{};
  if (!EFI_ERROR(gRT->GetTime(&now, nullptr))) State.value = now;
}

void ShowValues() {
  ReloadItems(DateTimeDialogRoot);
  RefreshItems(DateTimeDialogRoot);
}

void DateTimeTick() {
  if (!State.live) return;
  ReadClock();
  ShowValues();
}

void DateTimeSave() {
  gRT->SetTime(&State.value);
  GoToPreviousPage();
}

// The columns of both rows, left to right.
constexpr int32_t kColumns[] = {370, 462, 554};

ItemTemplateRow Caption(EFI_STRING_ID token, int32_t column, int32_t row) {
  return {kUnnamed, kNoParent, WIDGET_TEXT, ItemBinding{token},
          At(kColumns[column], row + 5, 70, 14) + TextStyle(11, theme::kTextMuted)};
}

ItemTemplateRow Field(DateTimeField field, int32_t column, int32_t row) {
  const DateTimeFieldBinding binding{
      .time = &State.value, .field = field, .handler = ShowValues, .editing = [] { State.live = false; }};
  return {kUnnamed, kNoParent, WIDGET_EDIT_BOX, binding,
          At(kColumns[column], row + 22, 70, 46) + EditBoxStyle(18) + ItemStyle{{PROP_TEXT_ALIGN, TEXT_ALIGN_CENTER}}};
}

ItemTemplateRow Separator(const char16_t* text, int32_t after, int32_t row) {
  return {kUnnamed, kNoParent, WIDGET_TEXT, ItemBinding{.text = text},
          At(kColumns[after] + 70, row + 22, 22, 46) + TextStyle(24) + ItemStyle{{PROP_TEXT_ALIGN, TEXT_ALIGN_CENTER}}};
}

void BuildDateTimeDialog() {
  std::unique_ptr<ItemNode> dialog = BuildDialogFrame(ClosePopupPage, kBandHeight);
  if (auto* page = dialog->descriptor.As<PageBinding>()) page->tick = DateTimeTick;
  dialog->properties.push_back({PROP_TIMER_PERIOD, kTickPeriod});
  // Up and Down go from the date to the time below it and on to the buttons; Left and Right along the fields.
  dialog->properties.push_back({PROP_NAVIGATION_MODE, NAVIGATE_BY_ROWS});
  AppendTemplateRows(*dialog, {
                                  {kUnnamed, kNoParent, WIDGET_TEXT, ItemBinding{STR_DATE_TIME_TITLE},
                                   At(254, kBandTop + 12, 512, 24) + TextStyle(18)},
                                  {kUnnamed, kNoParent, WIDGET_TEXT, ItemBinding{STR_DATE_TIME_HINT},
                                   TextStyle(14, theme::kTextMuted) + Wrapped(254, kBandTop + 40, 512)},
                                  // The date reads month / day / year.
                                  Caption(STR_DATE_TIME_MONTH, 0, kDateRow),
                                  Caption(STR_DATE_TIME_DAY, 1, kDateRow),
                                  Caption(STR_DATE_TIME_YEAR, 2, kDateRow),
                                  Field(DateTimeField::kMonth, 0, kDateRow),
                                  Separator(u"/", 0, kDateRow),
                                  Field(DateTimeField::kDay, 1, kDateRow),
                                  Separator(u"/", 1, kDateRow),
                                  Field(DateTimeField::kYear, 2, kDateRow),
                                  Caption(STR_DATE_TIME_HOUR, 0, kTimeRow),
                                  Caption(STR_DATE_TIME_MINUTE, 1, kTimeRow),
                                  Caption(STR_DATE_TIME_SECOND, 2, kTimeRow),
                                  Field(DateTimeField::kHour, 0, kTimeRow),
                                  Separator(u":", 0, kTimeRow),
                                  Field(DateTimeField::kMinute, 1, kTimeRow),
                                  Separator(u":", 1, kTimeRow),
                                  Field(DateTimeField::kSecond, 2, kTimeRow),
                                  {DIALOG_OK, kNoParent, WIDGET_BUTTON, ItemBinding{STR_DATE_TIME_SAVE, DateTimeSave},
                                   At(380, kButtonRow, 130, 35) + DialogButtonStyle()},
                                  {DIALOG_CANCEL, kNoParent, WIDGET_BUTTON, ItemBinding{STR_CANCEL, ClosePopupPage},
                                   At(520, kButtonRow, 130, 35) + DialogButtonStyle()},
                              });
  DateTimeDialogRoot = std::move(dialog);
}

}  // namespace

void OpenDateTimeDialog() {
  State.live = true;
  ReadClock();
  RememberCurrentPageFocus();
  BuildDateTimeDialog();
  ShowPage(DateTimeDialogRoot);
}

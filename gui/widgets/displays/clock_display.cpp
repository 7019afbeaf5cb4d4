#include "gui/widgets/displays/clock_display.h"

#include <algorithm>

#include "engine/strings/hii_strings.h"
#include "generated/strings.h"
#include "gui/runtime/screen_output.h"
#include "gui/widgets/element_tree.h"
#include "platform/uefi/services.h"
#include "textui/controls/calendar.h"

namespace {

// For a driver without its strings.
constexpr const char16_t* kWeekdays[] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                         u"Thursday", u"Friday", u"Saturday"};
constexpr int32_t kTimeFontSize = 32;
constexpr int32_t kDateFontSize = 12;
constexpr int32_t kButtonSize = 18;
constexpr int32_t kButtonX = 152;
constexpr int32_t kRefreshTicks = 1;
// The date and the weekday keep clear of the frame that the focus draws around the clock.
constexpr int32_t kColumnInset = 4;

// A clock that the platform cannot read, or that holds no date, gives nothing to show.
std::optional<EFI_TIME> ReadClock() {
  EFI_TIME now = {};
  if (!gRT || EFI_ERROR(gRT->GetTime(&now, nullptr))) return std::nullopt;
  if (now.Month < 1 || now.Month > 12 || now.Day < 1 || now.Day > DaysInMonth(now.Year, now.Month)) {
    return std::nullopt;
  }
  if (now.Hour > 23 || now.Minute > 59) return std::nullopt;
  return now;
}

}  // namespace

CClockDisplay::CClockDisplay(CElement* parent) : CLabelWidget(parent) {
  time_ = CreateLabel(Inner(), gfx::kWhite, VerticalTextAlign::kCenter, kTimeFontSize);
  date_ = CreateLabel(Inner(), gfx::kWhite, VerticalTextAlign::kCenter, kDateFontSize);
  weekday_ = CreateLabel(Inner(), gfx::kWhite, VerticalTextAlign::kCenter, kDateFontSize);
  for (CTextLabel* label : {time_, date_, weekday_}) MakeSingleLine(label);
  GetElement()->SetFocusable(true);

  button_ = CreateControl<CButtonItem>(Inner());
  button_->SetPartHandler([this](WidgetEvent& event) {
    if (event.code != EVENT_HOVER_START && event.code != EVENT_HOVER_END) Activate();
  });
  CElement* button = button_->GetElement();
  SetSize(button, ScaleX(kButtonSize), ScaleY(kButtonSize));
  SetPosition(button, {ScaleX(kButtonX), 0});

  timer_ = GetTimerManager().AddCallbackTimer(this, kRefreshTicks, [this] { Refresh(); });
}

void CClockDisplay::ApplyProperties(PropertyList properties) {
  CWidget::ApplyProperties(properties);
  // The button shows the clock's icon of the look, from the set that names it.
  for (const Look look : {Look::kNormal, Look::kFocused, Look::kDisabled}) {
    const ImageRef& icon = style_.icon[look];
    if (icon.id == 0) continue;
    CElement* button = button_->GetElement();
    button->ShowImage(true);
    button->SetImageById(icon.set, icon.id);
    break;
  }
  for (CTextLabel* label : {time_, date_, weekday_}) label->SetFont(style_.font);
  // A colour of the text alone is easily missed: with a fill for the focus, the clock shows it as a panel.
  SetPanelPainted(style_.fill[Look::kFocused] != 0);
  Refresh();
  LayOutLabels();
  UpdateVisualState();
}

// Every tick: the texts are made anew, and change only with the minute or the date.
void CClockDisplay::Refresh() {
  const std::optional<EFI_TIME> now = ReadClock();
  if (!now) return;
  date_->SetText(ValueToText(*now, VALUE_DATE).value_or(u""));
  time_->SetText(TimeToText(*now, VALUE_HOUR_MINUTE));
  const uint8_t day = DayOfWeek(*now) % 7;
  weekday_->SetText(FindHiiString(DriverHiiHandle, STR_SUNDAY + day).value_or(kWeekdays[day]));
  // A longer weekday may need a wider column.
  LayOutLabels();
}

// The date above and the weekday below in a column on the left; the large time beside them.
void CClockDisplay::LayOutLabels() {
  const int32_t height = GetElement()->GetHeight();
  const auto place = [](CTextLabel* label, int32_t width, int32_t labelHeight, int32_t x, int32_t y) {
    CElement* element = label->GetElement();
    SetSize(element, width, labelHeight);
    SetPosition(element, {x, y});
  };
  const int32_t inset = ScaleX(kColumnInset);
  // The column takes what its longer text needs, so that a long weekday ("Понедельник") is not cut short; the time
  // then stands further right, which the clock's width allows.
  const int32_t texts = std::max(date_->GetTextWidth(), weekday_->GetTextWidth());
  const int32_t column = std::max(ScaleX(70), inset + texts + ScaleX(2));
  place(date_, column - inset, ScaleY(15), inset, ScaleY(height / 4 - ScaleY(15) / 2 + 4));
  place(time_, ScaleX(82), ScaleY(36), column, ScaleY(height / 2 - ScaleY(36) / 2 - 2));
  place(weekday_, column - inset, ScaleY(15), inset, ScaleY(height / 4 + height / 2 - ScaleY(15) / 2));
}

void CClockDisplay::UpdateVisualState() {
  CWidget::UpdateVisualState();
  gfx::Color color = style_.text.normal;
  if (hovered_) {
    color = style_.text.hover;
  } else if (focused_) {
    color = style_.text.focused;
  }
  for (CTextLabel* label : {time_, date_, weekday_}) SetTextColor(label, color);
  GetElement()->Invalidate();
}

// The page sets the state of each item that it reloads, as after a change of language: the date and the weekday
// follow at once, with every other text of the page, rather than at the next tick.
void CClockDisplay::SetState(WidgetState state) {
  CLabelWidget::SetState(state);
  button_->SetState(state);
  Refresh();
}

void CClockDisplay::OnClick(const PointerEvent&) {
  if (GetState() != WidgetState::kNormal) return;
  Activate();
}

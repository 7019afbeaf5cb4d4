#include "gui/binding/date_time_fields.h"

#include <algorithm>

#include "textui/controls/calendar.h"

namespace {

// The edit box takes more years than are stored.
constexpr uint16_t kFirstTypedYear = 1970;
constexpr uint16_t kLastTypedYear = 2999;
constexpr uint16_t kFirstYear = 1998;
constexpr uint16_t kLastYear = 2097;

constexpr uint16_t kMonths = 12;
constexpr uint16_t kLastHour = 23;
constexpr uint16_t kLastMinute = 59;

uint8_t Within(uint16_t value, uint16_t last) { return static_cast<uint8_t>(std::clamp<uint16_t>(value, 1, last)); }
uint8_t ZeroBeyond(uint16_t value, uint16_t last) { return value > last ? 0 : static_cast<uint8_t>(value); }
uint8_t LastDay(const EFI_TIME& time) { return DaysInMonth(time.Year, Within(time.Month, kMonths)); }

}  // namespace

uint16_t ReadDateTimeField(const EFI_TIME& time, DateTimeField field) {
  const uint16_t fields[] = {time.Year, time.Month, time.Day, time.Hour, time.Minute, time.Second};
  return fields[static_cast<size_t>(field)];
}

NumericRangeContent DateTimeFieldRange(const EFI_TIME& time, DateTimeField field) {
  switch (field) {
    case DateTimeField::kYear: return {kFirstTypedYear, kLastTypedYear, 1};
    // The rest read as a clock and a calendar do, with two digits each: 20 : 46 : 04.
    case DateTimeField::kMonth: return {.minimum = 1, .maximum = kMonths, .step = 1, .shownDigits = 2};
    case DateTimeField::kDay: return {.minimum = 1, .maximum = LastDay(time), .step = 1, .shownDigits = 2};
    case DateTimeField::kHour: return {.minimum = 0, .maximum = kLastHour, .step = 1, .shownDigits = 2};
    default: return {.minimum = 0, .maximum = kLastMinute, .step = 1, .shownDigits = 2};
  }
}

void StoreDateTimeField(EFI_TIME& time, DateTimeField field, uint16_t value) {
  switch (field) {
    case DateTimeField::kYear: time.Year = std::clamp(value, kFirstYear, kLastYear); break;
    case DateTimeField::kMonth: time.Month = Within(value, kMonths); break;
    case DateTimeField::kDay: time.Day = Within(value, LastDay(time)); break;
    case DateTimeField::kHour: time.Hour = ZeroBeyond(value, kLastHour); break;
    case DateTimeField::kMinute: time.Minute = ZeroBeyond(value, kLastMinute); break;
    case DateTimeField::kSecond: time.Second = ZeroBeyond(value, kLastMinute); break;
  }
  time.Day = Within(time.Day, LastDay(time));
}

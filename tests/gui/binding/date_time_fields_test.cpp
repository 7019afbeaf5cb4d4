/*
 * Runs a table of cases through StoreDateTimeField: each starts from a valid time, stores one
 * number in one field and compares the date and the time of day with those expected. The cases are
 * numbers outside a field's range and days that no longer fit a new month or year.
 */
#include "gui/binding/date_time_fields.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// The default 12:30:30 has no zero in it, so a part set to 0 shows in the comparison.
EFI_TIME At(uint16_t year, uint8_t month, uint8_t day, uint8_t hour = 12, uint8_t minute = 30, uint8_t second = 30) {
  return {.Year = year, .Month = month, .Day = day, .Hour = hour, .Minute = minute, .Second = second};
}

struct Typed {
  const char* what;
  EFI_TIME before;
  DateTimeField field;
  uint16_t value;
  EFI_TIME after;
};

// What a number typed into one edit box of the date and time dialog leaves in the time.
TEST(DateTimeFields, ATypedNumberKeepsTheTimeValid) {
  // Times that are too large become 0, not the remainder: 75 seconds give 0, not 15. Dates go to
  // the nearest end of their range. The day follows a new month or year: 31 January becomes 28
  // February in 2023 and 29 February in 2000.
  const Typed cases[] = {
      {"an hour past the day wraps", At(2024, 5, 17), DateTimeField::kHour, 24, At(2024, 5, 17, 0)},
      {"a minute past the hour wraps", At(2024, 5, 17), DateTimeField::kMinute, 60, At(2024, 5, 17, 12, 0)},
      {"a second past the minute wraps", At(2024, 5, 17), DateTimeField::kSecond, 75, At(2024, 5, 17, 12, 30, 0)},
      {"a late year is the last one stored", At(2024, 5, 17), DateTimeField::kYear, 2100, At(2097, 5, 17)},
      {"an early year is the first one stored", At(2024, 5, 17), DateTimeField::kYear, 1990, At(1998, 5, 17)},
      {"February of a common year", At(2023, 1, 31), DateTimeField::kMonth, 2, At(2023, 2, 28)},
      {"February of a leap century", At(2000, 1, 31), DateTimeField::kMonth, 2, At(2000, 2, 29)},
      {"a month past the year", At(2024, 5, 17), DateTimeField::kMonth, 13, At(2024, 12, 17)},
      {"month zero", At(2024, 5, 17), DateTimeField::kMonth, 0, At(2024, 1, 17)},
      {"a day past the month", At(2024, 4, 1), DateTimeField::kDay, 31, At(2024, 4, 30)},
      {"day zero", At(2024, 4, 9), DateTimeField::kDay, 0, At(2024, 4, 1)},
      {"a leap day left by its year", At(2024, 2, 29), DateTimeField::kYear, 2023, At(2023, 2, 28)},
  };
  for (const Typed& typed : cases) {
    EFI_TIME time = typed.before;
    StoreDateTimeField(time, typed.field, typed.value);
    const EFI_TIME& want = typed.after;
    // Month and day are widened because std::array deduces one element type, which the year sets.
    EXPECT_EQ((std::array{time.Year, uint16_t{time.Month}, uint16_t{time.Day}}),
              (std::array{want.Year, uint16_t{want.Month}, uint16_t{want.Day}}))
        << typed.what;
    EXPECT_EQ((std::array{time.Hour, time.Minute, time.Second}), (std::array{want.Hour, want.Minute, want.Second}))
        << typed.what;
  }
}

}  // namespace

// Calendar arithmetic.
#pragma once

#include "platform/uefi/types.h"

// The weekday of a valid Gregorian date, from 0 for Sunday.
constexpr unsigned DayOfWeek(const EFI_TIME& date) {
  // Gauss's rule, whose year starts in March so that the leap day comes last.
  const bool lastYear = date.Month < 3;
  const unsigned month = lastYear ? date.Month + 10u : date.Month - 2u;
  const unsigned year = date.Year - (lastYear ? 1u : 0u);
  const unsigned century = year / 100;
  const unsigned inCentury = year % 100;
  return (inCentury + 5 * century + (13 * month - 1) / 5 + century / 4 + inCentury / 4 + date.Day) % 7;
}

constexpr bool IsLeapYear(unsigned year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// `month` is from 1 to 12.
constexpr uint8_t DaysInMonth(unsigned year, unsigned month) {
  if (month == 2) return IsLeapYear(year) ? 29 : 28;
  return month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31;
}

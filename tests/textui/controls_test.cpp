#include <gtest/gtest.h>

#include "textui/controls/calendar.h"

TEST(Calendar, KnowsTheWeekday) { EXPECT_EQ(DayOfWeek({.Year = 2000, .Month = 1, .Day = 1}), 6u); }

// The fields of a time as the edit boxes of the date and time dialog see them.
#pragma once

#include <cstdint>

#include "gui/binding/item_bindings.h"
#include "gui/widgets/value.h"

uint16_t ReadDateTimeField(const EFI_TIME& time, DateTimeField field);

// What the field's edit box accepts.
NumericRangeContent DateTimeFieldRange(const EFI_TIME& time, DateTimeField field);

// Brings the number into the field's range, and the day of the month into that of the month and year.
void StoreDateTimeField(EFI_TIME& time, DateTimeField field, uint16_t value);

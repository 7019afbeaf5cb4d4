// The IFR parser: makes pages, controls and variables of a forms package. It records where expressions are, and
// evaluates none.
#pragma once

#include "engine/setup/merged_data.h"

// EFI_ABORTED for a form set that setup does not list: one of another class, which gets no pages, or the driver-health
// form set, which does. After any failure the pages made so far stay.
EFI_STATUS ParseFormSet(const FormSetRecord& record);

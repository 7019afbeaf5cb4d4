// Controls that stand for a list whose length is known only at run time: boot options, languages, drives, the form
// sets of other drivers.
#pragma once

#include <vector>

#include "engine/setup/setup_data.h"

// One control for each element of the list as it is now, named, and with its own condition and options.
std::vector<ControlRecord> ExpandControlItems(const ControlRecord& list);

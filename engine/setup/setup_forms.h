// The forms of the board's form set that setup knows by number.
#pragma once

#include <cstdint>

constexpr uint16_t kRootFormId = 10001;  // its submenus are the tabs
constexpr uint16_t kMyShelfFormId = 10003;
constexpr uint16_t kStartFormId = 10004;
constexpr uint16_t kUnlistedFormId = 10005;  // never gets a page
constexpr uint16_t kTuningFormId = 10009;
constexpr uint16_t kAdvancedFormId = 10010;
constexpr uint16_t kMonitorFormId = 10013;
constexpr uint16_t kBootFormId = 10015;
constexpr uint16_t kToolFormId = 10017;
constexpr uint16_t kExitFormId = 10018;
constexpr uint16_t kMemoryModuleFormId = 10083;  // a dense table of texts
constexpr uint16_t kMemoryTimingFormId = 10413;

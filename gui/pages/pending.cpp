// What the widget library asks of the pages and no page defines yet.
// GAP: the fan curve chart that the fan page edits its curves with.
#include "gui/widgets/upcalls.h"

CWidget* CreateFanCurveChart(CElement*) { return nullptr; }

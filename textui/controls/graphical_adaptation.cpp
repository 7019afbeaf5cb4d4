// While the graphical setup has the screen, the date and numeric controls draw no text and all three controls refresh
// their values on timer ticks; a focused date or time control still takes keys.
#include "textui/controls/graphical_adaptation.h"

#include "textui/controls/date_time_controls.h"
#include "textui/controls/numeric_control.h"

EFI_STATUS DateControlRefreshAction(DateControl& control, TEXT_ACTION& action) {
  if (action.IsTick()) return control.RefreshOnTick();
  if ((action.IsKey() || action.IsPointer()) && control.focused) return HandleDateKey(control, action);
  return EFI_UNSUPPORTED;
}

EFI_STATUS TimeControlRefreshAction(TimeControl& control, TEXT_ACTION& action) {
  if (action.IsTick()) return control.RefreshOnTick();
  if ((action.IsKey() || action.IsPointer()) && control.focused) return HandleTimeKey(control, action);
  return EFI_UNSUPPORTED;
}

EFI_STATUS NumericControlRefreshAction(NumericControl& control, TEXT_ACTION& action) {
  return action.IsTick() ? control.RefreshOnTick() : EFI_UNSUPPORTED;
}

void AdaptControlsForGraphicalSetup() {
  MethodsOf<DateControl>.draw = ReturnUnsupported;
  MethodsOf<DateControl>.handleAction = DateControlRefreshAction;
  MethodsOf<TimeControl>.handleAction = TimeControlRefreshAction;
  MethodsOf<NumericControl>.draw = ReturnUnsupported;
  MethodsOf<NumericControl>.handleAction = NumericControlRefreshAction;
}

// Widget library entry points that the rest of the driver already calls, until the widget classes are written.
// GAP: each definition here goes when its widget class lands.
#include "gui/runtime/upcalls.h"

KeyboardWindow* CreateOnScreenKeyboardWindow(CElement*) { return nullptr; }

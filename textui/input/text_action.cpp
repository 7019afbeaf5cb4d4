#include "textui/input/text_action.h"

#include "engine/hooks/hooks.h"

BROWSER_ACTION TEXT_ACTION::Code() const {
  if (IsKey()) return HookMapKeyToAction(key);
  return IsPointer() ? HookMapMouseToAction(pointer) : BROWSER_ACTION_NONE;
}

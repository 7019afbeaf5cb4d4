#include "post/flow/default_handlers.h"

#include <utility>

#include "engine/vars/save.h"
#include "platform/base/text.h"
#include "platform/uefi/services.h"
#include "textui/app/layout.h"
#include "textui/input/keys.h"

namespace {

constexpr struct {
  BROWSER_ACTION action;
  PostHotKey key;
} KEY_ACTION_TABLE[] = {
    {BROWSER_ACTION_SELECT, {.unicodeChar = CHAR_CARRIAGE_RETURN}},
    {BROWSER_ACTION_NEXT_FIELD, {.unicodeChar = CHAR_TAB}},
    {BROWSER_ACTION_PREVIOUS_FIELD, {.unicodeChar = CHAR_TAB, .shiftState = kEitherShift}},
    {BROWSER_ACTION_BACKSPACE, {.unicodeChar = CHAR_BACKSPACE}},
    {BROWSER_ACTION_MINUS, {.unicodeChar = u'-'}},
    {BROWSER_ACTION_SPACE, {.unicodeChar = u' '}},
    {BROWSER_ACTION_PLUS, {.unicodeChar = u'+'}},
    {BROWSER_ACTION_LEFT, {.scanCode = SCAN_LEFT}},
    {BROWSER_ACTION_RIGHT, {.scanCode = SCAN_RIGHT}},
    {BROWSER_ACTION_UP, {.scanCode = SCAN_UP}},
    {BROWSER_ACTION_DOWN, {.scanCode = SCAN_DOWN}},
    {BROWSER_ACTION_ESCAPE, {.scanCode = SCAN_ESC}},
    {BROWSER_ACTION_PAGE_UP, {.scanCode = SCAN_PAGE_UP}},
    {BROWSER_ACTION_PAGE_DOWN, {.scanCode = SCAN_PAGE_DOWN}},
    {BROWSER_ACTION_HELP_UP, {.unicodeChar = u'k'}},
    {BROWSER_ACTION_HELP_DOWN, {.unicodeChar = u'm'}},
    {BROWSER_ACTION_HOME, {.scanCode = SCAN_HOME}},
    {BROWSER_ACTION_END, {.scanCode = SCAN_END}},
};

}  // namespace

BROWSER_ACTION MapKeyToAction(const TextKeyRecord& key) {
  for (const auto& row : KEY_ACTION_TABLE) {
    if (KeyMatches(key, row.key)) return row.action;
  }
  if (IsAsciiLetter(key.unicodeChar)) return BROWSER_ACTION_LETTER;
  return IsDigit(key.unicodeChar) ? BROWSER_ACTION_DIGIT : BROWSER_ACTION_NONE;
}

BROWSER_ACTION MapPointerToAction(const TextPointerRecord& pointer) {
  switch (pointer.click) {
    case ClickKind::kRightClick: return BROWSER_ACTION_ESCAPE;
    case ClickKind::kClick: return BROWSER_ACTION_POINTER_CLICK;
    case ClickKind::kDoubleClick: return BROWSER_ACTION_SELECT;
    case ClickKind::kDrag: return BROWSER_ACTION_POINTER_DRAG;
    case ClickKind::kRelease: return BROWSER_ACTION_POINTER_RELEASE;
    default: return BROWSER_ACTION_NONE;
  }
}

ControlColors GetTextControlColors() { return TextColorScheme; }

void LoadDefaultsHookDefault(const VariableCache& defaults, const MessageBoxDescriptor* confirmation) {
  ApplyDefaultValues(defaults, confirmation);
}

void StopPostTimer() {
  if (PostWaitTimer) gBS->CloseEvent(std::exchange(PostWaitTimer, nullptr));
}

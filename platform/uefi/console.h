// Keyboard, text screen and pointer protocols.
#pragma once

#include "platform/uefi/types.h"

enum EFI_SCAN_CODE : uint16_t {
  SCAN_NULL,
  SCAN_UP,
  SCAN_DOWN,
  SCAN_RIGHT,
  SCAN_LEFT,
  SCAN_HOME,
  SCAN_END,
  SCAN_INSERT,
  SCAN_DELETE,
  SCAN_PAGE_UP,
  SCAN_PAGE_DOWN,
  SCAN_F1,
  SCAN_F2,
  SCAN_F3,
  SCAN_F4,
  SCAN_F5,
  SCAN_F6,
  SCAN_F7,
  SCAN_F8,
  SCAN_F9,
  SCAN_F10,
  SCAN_F11,
  SCAN_F12,
  SCAN_ESC,
};

constexpr char16_t CHAR_NULL = 0x00;
constexpr char16_t CHAR_BACKSPACE = 0x08;
constexpr char16_t CHAR_TAB = 0x09;
constexpr char16_t CHAR_LINEFEED = 0x0A;
constexpr char16_t CHAR_CARRIAGE_RETURN = 0x0D;

struct EFI_INPUT_KEY {
  uint16_t ScanCode;
  char16_t UnicodeChar;

  friend constexpr bool operator==(const EFI_INPUT_KEY&, const EFI_INPUT_KEY&) = default;
};

struct EFI_SIMPLE_TEXT_INPUT_PROTOCOL {
  static constexpr EFI_GUID kGuid = "387477C1-69C7-11D2-8E39-00A0C969723B"_guid;

  EFI_STATUS (*Reset)(EFI_SIMPLE_TEXT_INPUT_PROTOCOL* self, bool extendedVerification);
  EFI_STATUS (*ReadKeyStroke)(EFI_SIMPLE_TEXT_INPUT_PROTOCOL* self, EFI_INPUT_KEY* key);
  EFI_EVENT WaitForKey;
};

constexpr uint32_t EFI_SHIFT_STATE_VALID = 0x80000000;
constexpr uint32_t EFI_RIGHT_SHIFT_PRESSED = 0x001;
constexpr uint32_t EFI_LEFT_SHIFT_PRESSED = 0x002;
constexpr uint32_t EFI_RIGHT_CONTROL_PRESSED = 0x004;
constexpr uint32_t EFI_LEFT_CONTROL_PRESSED = 0x008;
constexpr uint32_t EFI_RIGHT_ALT_PRESSED = 0x010;
constexpr uint32_t EFI_LEFT_ALT_PRESSED = 0x020;
constexpr uint32_t EFI_RIGHT_LOGO_PRESSED = 0x040;
constexpr uint32_t EFI_LEFT_LOGO_PRESSED = 0x080;
constexpr uint32_t EFI_MENU_KEY_PRESSED = 0x100;
constexpr uint32_t EFI_SYS_REQ_PRESSED = 0x200;

constexpr uint8_t EFI_TOGGLE_STATE_VALID = 0x80;
constexpr uint8_t EFI_KEY_STATE_EXPOSED = 0x40;
constexpr uint8_t EFI_SCROLL_LOCK_ACTIVE = 0x01;
constexpr uint8_t EFI_NUM_LOCK_ACTIVE = 0x02;
constexpr uint8_t EFI_CAPS_LOCK_ACTIVE = 0x04;

struct EFI_KEY_STATE {
  uint32_t KeyShiftState;
  uint8_t KeyToggleState;
};

struct EFI_KEY_DATA {
  EFI_INPUT_KEY Key;
  EFI_KEY_STATE KeyState;
};
static_assert(sizeof(EFI_KEY_DATA) == 12);

using EFI_KEY_NOTIFY_FUNCTION = EFI_STATUS (*)(EFI_KEY_DATA* key);

struct EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL {
  static constexpr EFI_GUID kGuid = "DD9E7534-7762-4698-8C14-F58517A625AA"_guid;

  EFI_STATUS (*Reset)(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* self, bool extendedVerification);
  EFI_STATUS (*ReadKeyStrokeEx)(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* self, EFI_KEY_DATA* key);
  EFI_EVENT WaitForKeyEx;
  EFI_STATUS (*SetState)(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* self, uint8_t* toggleState);
  EFI_STATUS(*RegisterKeyNotify)
  (EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* self, EFI_KEY_DATA* key, EFI_KEY_NOTIFY_FUNCTION notify, void** registration);
  EFI_STATUS (*UnregisterKeyNotify)(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* self, void* registration);
};

// A text attribute is a foreground colour or-ed with a background colour.
enum EFI_TEXT_COLOR : uint8_t {
  EFI_BLACK,
  EFI_BLUE,
  EFI_GREEN,
  EFI_CYAN,
  EFI_RED,
  EFI_MAGENTA,
  EFI_BROWN,
  EFI_LIGHTGRAY,
  EFI_DARKGRAY,
  EFI_LIGHTBLUE,
  EFI_LIGHTGREEN,
  EFI_LIGHTCYAN,
  EFI_LIGHTRED,
  EFI_LIGHTMAGENTA,
  EFI_YELLOW,
  EFI_WHITE,
  EFI_BACKGROUND_BLACK = 0x00,
  EFI_BACKGROUND_BLUE = 0x10,
  EFI_BACKGROUND_GREEN = 0x20,
  EFI_BACKGROUND_CYAN = 0x30,
  EFI_BACKGROUND_RED = 0x40,
  EFI_BACKGROUND_MAGENTA = 0x50,
  EFI_BACKGROUND_BROWN = 0x60,
  EFI_BACKGROUND_LIGHTGRAY = 0x70,
  EFI_WIDE_ATTRIBUTE = 0x80,
};

constexpr uint8_t EFI_TEXT_ATTR(uint8_t foreground, uint8_t background) {
  return static_cast<uint8_t>(foreground | background << 4);
}

constexpr char16_t BOXDRAW_HORIZONTAL = u'─';
constexpr char16_t BOXDRAW_VERTICAL = u'│';
constexpr char16_t BOXDRAW_DOWN_RIGHT = u'┌';
constexpr char16_t BOXDRAW_DOWN_LEFT = u'┐';
constexpr char16_t BOXDRAW_UP_RIGHT = u'└';
constexpr char16_t BOXDRAW_UP_LEFT = u'┘';
constexpr char16_t BOXDRAW_VERTICAL_RIGHT = u'├';
constexpr char16_t BOXDRAW_VERTICAL_LEFT = u'┤';
constexpr char16_t BOXDRAW_DOWN_HORIZONTAL = u'┬';
constexpr char16_t BOXDRAW_UP_HORIZONTAL = u'┴';
constexpr char16_t BLOCKELEMENT_FULL_BLOCK = u'█';
constexpr char16_t BLOCKELEMENT_LIGHT_SHADE = u'░';
constexpr char16_t GEOMETRICSHAPE_UP_TRIANGLE = u'▲';
constexpr char16_t GEOMETRICSHAPE_RIGHT_TRIANGLE = u'►';
constexpr char16_t GEOMETRICSHAPE_DOWN_TRIANGLE = u'▼';
constexpr char16_t GEOMETRICSHAPE_LEFT_TRIANGLE = u'◄';

// Directives inside a string that switch the glyph width.
constexpr char16_t NARROW_CHAR = 0xFFF0;
constexpr char16_t WIDE_CHAR = 0xFFF1;
constexpr char16_t NON_BREAKING_CHAR = 0xFFF2;

struct EFI_SIMPLE_TEXT_OUTPUT_MODE {
  int32_t MaxMode;
  int32_t Mode;
  int32_t Attribute;
  int32_t CursorColumn;
  int32_t CursorRow;
  bool CursorVisible;
};

struct EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL {
  static constexpr EFI_GUID kGuid = "387477C2-69C7-11D2-8E39-00A0C969723B"_guid;

  EFI_STATUS (*Reset)(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* self, bool extendedVerification);
  EFI_STATUS (*OutputString)(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* self, const char16_t* text);
  EFI_STATUS (*TestString)(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* self, const char16_t* text);
  EFI_STATUS (*QueryMode)(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* self, size_t mode, size_t* columns, size_t* rows);
  EFI_STATUS (*SetMode)(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* self, size_t mode);
  EFI_STATUS (*SetAttribute)(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* self, size_t attribute);
  EFI_STATUS (*ClearScreen)(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* self);
  EFI_STATUS (*SetCursorPosition)(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* self, size_t column, size_t row);
  EFI_STATUS (*EnableCursor)(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* self, bool visible);
  EFI_SIMPLE_TEXT_OUTPUT_MODE* Mode;
};

struct EFI_SIMPLE_POINTER_STATE {
  int32_t RelativeMovementX;
  int32_t RelativeMovementY;
  int32_t RelativeMovementZ;
  bool LeftButton;
  bool RightButton;
};

struct EFI_SIMPLE_POINTER_MODE {
  uint64_t ResolutionX;
  uint64_t ResolutionY;
  uint64_t ResolutionZ;
  bool LeftButton;
  bool RightButton;
};

struct EFI_SIMPLE_POINTER_PROTOCOL {
  static constexpr EFI_GUID kGuid = "31878C87-0B75-11D5-9A4F-0090273FC14D"_guid;

  EFI_STATUS (*Reset)(EFI_SIMPLE_POINTER_PROTOCOL* self, bool extendedVerification);
  EFI_STATUS (*GetState)(EFI_SIMPLE_POINTER_PROTOCOL* self, EFI_SIMPLE_POINTER_STATE* state);
  EFI_EVENT WaitForInput;
  EFI_SIMPLE_POINTER_MODE* Mode;
};

struct EFI_ABSOLUTE_POINTER_STATE {
  uint64_t CurrentX;
  uint64_t CurrentY;
  uint64_t CurrentZ;
  uint32_t ActiveButtons;
};

struct EFI_ABSOLUTE_POINTER_MODE {
  uint64_t AbsoluteMinX;
  uint64_t AbsoluteMinY;
  uint64_t AbsoluteMinZ;
  uint64_t AbsoluteMaxX;
  uint64_t AbsoluteMaxY;
  uint64_t AbsoluteMaxZ;
  uint32_t Attributes;
};

struct EFI_ABSOLUTE_POINTER_PROTOCOL {
  static constexpr EFI_GUID kGuid = "8D59D32B-C655-4AE9-9B15-F25904992A43"_guid;

  EFI_STATUS (*Reset)(EFI_ABSOLUTE_POINTER_PROTOCOL* self, bool extendedVerification);
  EFI_STATUS (*GetState)(EFI_ABSOLUTE_POINTER_PROTOCOL* self, EFI_ABSOLUTE_POINTER_STATE* state);
  EFI_EVENT WaitForInput;
  EFI_ABSOLUTE_POINTER_MODE* Mode;
};

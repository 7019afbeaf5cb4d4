// What the driver offers the boot manager and other drivers during the power-on self test: the whole power-on flow, and
// ways to write messages and show popups meanwhile.
#pragma once

#include "platform/uefi/graphics.h"
#include "platform/uefi/hii.h"

// The low four bits of a message box's style byte. The high four hold the alignment of the message.
enum MESSAGE_BOX_STYLE : uint8_t {
  MESSAGE_BOX_NO_BUTTONS = 0,
  MESSAGE_BOX_OK = 1,
  MESSAGE_BOX_OK_CANCEL = 2,
  MESSAGE_BOX_YES_NO = 3,
  MESSAGE_BOX_CUSTOM = 4,
  MESSAGE_BOX_PROGRESS = 5,
  MESSAGE_BOX_STYLE_MASK = 0x0F,
  MESSAGE_BOX_ALIGN_LEFT = 0x10,
  MESSAGE_BOX_ALIGN_RIGHT = 0x20,
};

// The answers of a message box, besides the index of a custom button.
inline constexpr uint8_t kMessageBoxConfirmed = 0;
inline constexpr uint8_t kMessageBoxDeclined = 1;
inline constexpr uint8_t kMessageBoxNotShown = 0xFF;

enum MESSAGE_BOX_COLOUR : uint32_t {
  MESSAGE_BOX_COLOUR_DEFAULT = 0,
  MESSAGE_BOX_COLOUR_LIGHT = 1,
  MESSAGE_BOX_COLOUR_INFORMATION = 2,
  MESSAGE_BOX_COLOUR_SUCCESS = 3,
  MESSAGE_BOX_COLOUR_ERROR = 4,
  MESSAGE_BOX_COLOUR_CRITICAL = 5,
  MESSAGE_BOX_COLOUR_PROGRESS = 6,
  MESSAGE_BOX_COLOUR_QUESTION = 7,
  MESSAGE_BOX_CLEAR_SCREEN = 0x1000,  // may be added to any colour
};

enum PROGRESS_BOX_ACTION : uint8_t { PROGRESS_BOX_OPEN = 1, PROGRESS_BOX_UPDATE = 2, PROGRESS_BOX_CLOSE = 3 };

// Where a picture goes on the screen. The x and y that come with it count from the edges that it names.
enum class Placement : uint32_t {
  kLeftTop,
  kCenterTop,
  kRightTop,
  kCenterRight,
  kRightBottom,
  kCenterBottom,
  kLeftBottom,
  kCenterLeft,
  kCenter,
  kCustom,
};

struct PostHotKey {
  uint16_t scanCode = 0;
  char16_t unicodeChar = 0;
  uint32_t shiftState = 0;  // both bits of a left and right pair accept either key
};
static_assert(sizeof(PostHotKey) == 8);

enum POST_MENU_ITEM_KIND : uint8_t {
  POST_MENU_ITEM_NORMAL = 0,
  POST_MENU_ITEM_DISABLED = 1,
  POST_MENU_ITEM_HIDDEN = 2,     // reached only by its hot key
  POST_MENU_ITEM_ABORT_KEY = 3,  // hidden, and its hot key closes the menu in the place of Esc
};

struct PostMenuItem {
  static constexpr uint16_t kSeparatorToken = 0;
  static constexpr uint16_t kHiddenToken = 1;

  uint16_t token = kSeparatorToken;
  PostHotKey hotKey;
  // An item with a callback leaves the menu open. The callback may change the items, and the menu follows.
  void (*callback)(void* context, void* menu, uint16_t* selection) = nullptr;
  void* context = nullptr;
  POST_MENU_ITEM_KIND kind = POST_MENU_ITEM_NORMAL;

  bool IsHidden() const { return kind == POST_MENU_ITEM_HIDDEN || kind == POST_MENU_ITEM_ABORT_KEY; }
  bool IsSelectable() const { return kind == POST_MENU_ITEM_NORMAL && token != kSeparatorToken; }
};
static_assert(sizeof(PostMenuItem) == 40 && offsetof(PostMenuItem, hotKey) == 4 && offsetof(PostMenuItem, kind) == 32);

enum TEXT_BOX_CHAR_CLASS : uint8_t {
  TEXT_BOX_ANY = 0,
  TEXT_BOX_DIGITS = 1,
  TEXT_BOX_LETTERS = 2,
  TEXT_BOX_LETTERS_AND_DIGITS = 3,
  TEXT_BOX_VALIDATED = 4,
};

struct TextBoxField {
  uint16_t prompt = 0;
  uint8_t maximumLength = 0;
  TEXT_BOX_CHAR_CLASS characterClass = TEXT_BOX_ANY;
  uint8_t masked = 0;
  char16_t* text = nullptr;  // in and out, with room for maximumLength characters and a terminator
};
static_assert(sizeof(TextBoxField) == 16);

// Whether a character may be appended to the text of a field.
using TextBoxValidator = bool (*)(uint16_t field, char16_t character, const char16_t* text);

struct PostManagerProtocol {
  static constexpr EFI_GUID kGuid = "8A91B1E1-56C7-4ADC-ABEB-1C2CA1729EFF"_guid;

  // The only mode of DisplayPostMessageEx.
  static constexpr uint64_t kAtCursor = 1;

  // Waits for hot keys, then boots or enters setup, again and again. Returns only from a fast boot or a nested call.
  EFI_STATUS (*RunPostFlow)();
  EFI_STATUS (*DisplayPostMessage)(const char16_t* message);
  EFI_STATUS (*DisplayPostMessageEx)(const char16_t* message, uint64_t mode);
  EFI_STATUS(*DisplayGraphicsText)
  (const char16_t* text, int64_t x, int64_t y, Placement placement, EFI_GRAPHICS_OUTPUT_BLT_PIXEL foreground,
   EFI_GRAPHICS_OUTPUT_BLT_PIXEL background);
  EFI_STATUS (*DisplayMessageBox)(const char16_t* title, const char16_t* message, uint8_t style, uint8_t* selection);
  EFI_STATUS (*SwitchToPostScreen)();
  EFI_STATUS (*SetPostCursor)(uint64_t column, uint64_t row);
  EFI_STATUS (*GetPostCursor)(uint64_t* column, uint64_t* row);
  EFI_STATUS (*InitProgressBar)(uint64_t x, uint64_t y, uint64_t width, uint64_t height, uint64_t steps);
  EFI_STATUS (*AdvanceProgressBar)();
  uint64_t (*GetPostStatus)();
  // The box closes `timer` itself when it goes away.
  EFI_STATUS (*DisplayInfoBox)(const char16_t* title, const char16_t* message, uint64_t seconds, EFI_EVENT* timer);
  EFI_STATUS (*SetPostAttribute)(uint8_t attribute);
  EFI_STATUS(*DisplayPostMenu)
  (EFI_HII_HANDLE handle, uint16_t title, uint16_t legend, PostMenuItem* items, uint16_t count, uint16_t* selection);
  EFI_STATUS(*DisplayMessageBoxEx)
  (const char16_t* title, const char16_t* message, const char16_t* legend, uint32_t colour, uint8_t style,
   const uint16_t* optionTokens, uint16_t optionCount, const PostHotKey* hotKeys, uint16_t hotKeyCount,
   uint8_t* selection, PostHotKey* key);
  EFI_STATUS(*DisplayProgressBox)
  (uint8_t action, const char16_t* title, const char16_t* message, const char16_t* legend, uint64_t percentage,
   void** box, PostHotKey* key);
  EFI_STATUS (*GetPostAttribute)(uint8_t* attribute);
  EFI_STATUS(*DisplayTextBox)
  (EFI_HII_HANDLE handle, uint16_t title, TextBoxField* fields, uint16_t count, TextBoxValidator validator);
};
static_assert(sizeof(PostManagerProtocol) == 18 * sizeof(void*));

// For a driver that has drawn over the logo, so that the operating system is not told that it is still there.
struct BootLogoStatusProtocol {
  static constexpr EFI_GUID kGuid = "73905351-EB4D-4637-A83B-D1BF6C1C48EB"_guid;

  EFI_STATUS (*NotifyLogoErased)();
};

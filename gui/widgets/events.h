// What a widget reports to its owner.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "gui/widgets/value.h"

struct ItemDescriptor;

// Keys share these numbers: a page reports a key that nobody used, and a password box every key typed, with the key
// action as the code. So an unused Enter arrives as EVENT_ACTIVATE and an unused Esc as EVENT_CANCEL.
enum WIDGET_EVENT : uint32_t {
  EVENT_TILE_FOCUS = 3,      // No value when a tile takes the focus, kTileFocusLost when it loses it.
  EVENT_ACTIVATE = 9,        // The value, if any: wanted state, option index, number, text, date, time or order.
  EVENT_CANCEL = 13,         // An option list was left without a choice.
  EVENT_NOTICE = 23,         // No value for a timer tick; else kNoticeEditorOpened or kNoticeEditorClosed.
  EVENT_FOCUS_GAINED = 26,   // Value 1.
  EVENT_FOCUS_LOST = 27,     // Value 0.
  EVENT_HOVER_START = 28,    // Value 0.
  EVENT_HOVER_END = 29,      // Value 1.
  EVENT_FOCUS_CHANGED = 30,  // focusedItem is set.
  EVENT_EDIT_KEY = 31,       // A key is about to change an edit box.
  EVENT_TEXT_CLICK = 32,
  EVENT_ROW_LIT = 33,  // An option list marks another row, by a key or as it takes the focus; the value is its index.
};

inline constexpr uint64_t kTileFocusLost = 3;
inline constexpr uint64_t kNoticeEditorOpened = 3001;
inline constexpr uint64_t kNoticeEditorClosed = 3002;
// The values of EVENT_ACTIVATE from tree nodes and tree captions.
inline constexpr uint64_t kTreeBadgeAction = 0;
inline constexpr uint64_t kTreeItemAction = 3;
// Put into KeyDetail::character by the owner of a password box to refuse the key.
inline constexpr char16_t kDroppedCharacter = 0x2000;

struct KeyDetail {
  char16_t character = 0;  // The owner of a password box may replace it.
  bool handled = false;    // The owner of a page sets it when it has used the key.
};

// Holds copies only, so the owner may re-bind or rebuild the widget while it handles the event.
struct WidgetEvent {
  WIDGET_EVENT code;
  WidgetValue value = {};
  std::optional<KeyDetail> key = std::nullopt;  // Set when the code is a key action.
  ItemDescriptor* focusedItem = nullptr;

  const uint64_t* Number() const { return std::get_if<uint64_t>(&value); }
  const std::u16string* Text() const { return std::get_if<std::u16string>(&value); }
  const EFI_TIME* Time() const { return std::get_if<EFI_TIME>(&value); }
  const ItemOrder* Order() const { return std::get_if<ItemOrder>(&value); }
};

using WidgetEventCallback = std::function<void(ItemDescriptor* context, WidgetEvent& event)>;

// The properties that style a widget. A page lists them as named rows, such as
//   {{PROP_X, 44}, {PROP_TEXT_COLOR, 0xFFFFFFFF}, {PROP_TEXT_ALIGN, TEXT_ALIGN_CENTER}, {PROP_AUTO_HEIGHT, true}}
// and every widget class picks out the ids that it knows. Of two rows with one id, the later one holds.
#pragma once

#include <cstdint>
#include <span>
#include <type_traits>
#include <variant>

#include "platform/uefi/types.h"

struct FanSettingRecord;

enum WIDGET_PROPERTY : uint32_t {
  // Geometry. Pixel values arrive multiplied by the screen's scale factors.
  PROP_X = 301,
  PROP_Y = 302,
  PROP_WIDTH = 303,
  PROP_HEIGHT = 304,
  PROP_PADDING_X = 322,
  PROP_PADDING_Y = 323,
  PROP_AUTO_HEIGHT = 330,
  PROP_AUTO_WIDTH = 331,
  PROP_AUTO_SIZE = 332,
  PROP_ALPHA = 329,

  // Focus and selection.
  PROP_FOCUSABLE = 335,
  PROP_TRACK_SELECTION = 366,
  PROP_FOCUS_REDIRECT = 409,

  // Text.
  PROP_FONT_GUID = 309,
  PROP_FONT_SIZE = 310,
  PROP_TEXT_ALIGN = 312,  // Edit boxes, drop-downs and pickers take it as the vertical alignment.
  PROP_TEXT_VALIGN = 328,
  PROP_LABEL_X = 333,
  PROP_LABEL_RIGHT_INSET = 334,
  PROP_MIN_HEIGHT = 402,

  // Colours by look. A colour of 0 keeps the one that is showing.
  PROP_TEXT_COLOR = 305,
  PROP_FOCUS_TEXT_COLOR = 314,
  PROP_DISABLED_TEXT_COLOR = 315,
  PROP_HOVER_TEXT_COLOR = 316,
  PROP_HOVER_FOCUS_TEXT_COLOR = 317,
  PROP_SELECTED_TEXT_COLOR = 1024,
  PROP_BACKGROUND_COLOR = 306,
  PROP_FOCUS_BACKGROUND_COLOR = 336,
  PROP_HOVER_BACKGROUND_COLOR = 337,
  PROP_HOVER_FOCUS_BACKGROUND_COLOR = 338,
  PROP_DISABLED_BACKGROUND_COLOR = 339,

  // The panel behind a widget.
  PROP_PAINT_FILL = 393,
  PROP_PAINT_FRAME = 394,
  PROP_PAINT_SHADOW = 395,
  PROP_FRAME_COLOR = 1000,
  PROP_FOCUS_FRAME_COLOR = 1001,
  PROP_DISABLED_FRAME_COLOR = 1002,
  PROP_HOVER_FRAME_COLOR = 1003,
  PROP_HOVER_FOCUS_FRAME_COLOR = 1004,
  PROP_FILL_COLOR = 1005,
  PROP_FOCUS_FILL_COLOR = 1006,
  PROP_DISABLED_FILL_COLOR = 1007,
  PROP_HOVER_FILL_COLOR = 1008,
  PROP_HOVER_FOCUS_FILL_COLOR = 1009,

  // Pictures by look: a firmware-volume file, or an id in an image set (the default set unless one is named).
  PROP_IMAGE_FILE = 313,
  PROP_FOCUS_IMAGE_FILE = 324,
  PROP_HOVER_IMAGE_FILE = 326,
  PROP_HOVER_FOCUS_IMAGE_FILE = 327,
  PROP_IMAGE_SET = 367,
  PROP_FOCUS_IMAGE_SET = 368,
  PROP_HOVER_IMAGE_SET = 370,
  PROP_HOVER_FOCUS_IMAGE_SET = 371,
  PROP_IMAGE_ID = 372,
  PROP_FOCUS_IMAGE_ID = 373,
  PROP_HOVER_IMAGE_ID = 375,
  PROP_HOVER_FOCUS_IMAGE_ID = 376,

  // Icons by look.
  PROP_ICON_SET = 377,
  PROP_FOCUS_ICON_SET = 378,
  PROP_HOVER_ICON_SET = 379,
  PROP_HOVER_FOCUS_ICON_SET = 380,
  PROP_DISABLED_ICON_SET = 381,
  PROP_ICON_ID = 382,
  PROP_FOCUS_ICON_ID = 383,
  PROP_HOVER_ICON_ID = 384,
  PROP_HOVER_FOCUS_ICON_ID = 385,
  PROP_DISABLED_ICON_ID = 386,

  // Layout parameters, in design pixels: the containers scale them.
  PROP_ORIENTATION = 340,  // ORIENTATION
  PROP_CONTENT_EXTRA = 341,
  PROP_LAYOUT_MARGIN_X = 342,
  PROP_LAYOUT_MARGIN_Y = 343,
  PROP_LAYOUT_SPACING_X = 344,
  PROP_LAYOUT_SPACING_Y = 345,
  PROP_LIST_MARGIN = 346,
  PROP_LIST_SPACING = 347,

  // Button items and tree captions.
  PROP_TEXT_AUTO_SIZE = 349,
  PROP_ICON_SIZE = 350,
  PROP_LABEL_WIDTH = 351,
  PROP_ICON_PLACEMENT = 352,  // ICON_PLACEMENT
  PROP_ACTIVATE_ON_FOCUS = 392,
  PROP_LABEL_BACKGROUND_COLOR = 396,
  PROP_LABEL_FOCUS_BACKGROUND_COLOR = 397,
  PROP_ACTIVATE_UNFOCUSABLE = 399,
  PROP_REPORT_HOVER = 401,
  PROP_MULTI_LINE = 406,
  PROP_BADGE_ID = 604,
  PROP_BADGE_HOT_ID = 605,  // While the pointer is on the badge.

  // Edit boxes.
  PROP_COMMIT_ON_LEAVE = 355,
  // One number of a dotted address: "." goes on to the next box and Shift+Tab back to the one before, as people type
  // addresses, and a number beyond the range is taken as its bound.
  PROP_ADDRESS_FIELD = 356,

  // Captioned images.
  PROP_IMAGE_TEXT_X = 403,
  PROP_IMAGE_TEXT_Y = 404,

  // Toggle switches: an on and an off face for each look.
  PROP_SWITCH_LABELS = 398,  // SWITCH_LABELS
  PROP_SWITCH_ON_FILE = 501,
  PROP_SWITCH_OFF_FILE = 502,
  PROP_SWITCH_DISABLED_ON_FILE = 503,
  PROP_SWITCH_DISABLED_OFF_FILE = 504,
  PROP_SWITCH_HOVER_ON_FILE = 505,
  PROP_SWITCH_HOVER_OFF_FILE = 506,
  PROP_SWITCH_FOCUS_ON_FILE = 507,
  PROP_SWITCH_FOCUS_OFF_FILE = 508,
  PROP_SWITCH_HOVER_FOCUS_ON_FILE = 509,
  PROP_SWITCH_HOVER_FOCUS_OFF_FILE = 510,
  PROP_SWITCH_ON_SET = 539,
  PROP_SWITCH_OFF_SET = 540,
  PROP_SWITCH_DISABLED_ON_SET = 541,
  PROP_SWITCH_DISABLED_OFF_SET = 542,
  PROP_SWITCH_HOVER_ON_SET = 543,
  PROP_SWITCH_HOVER_OFF_SET = 544,
  PROP_SWITCH_HOVER_FOCUS_ON_SET = 545,
  PROP_SWITCH_HOVER_FOCUS_OFF_SET = 546,
  PROP_SWITCH_FOCUS_ON_SET = 547,
  PROP_SWITCH_FOCUS_OFF_SET = 548,
  PROP_SWITCH_ON_ID = 549,
  PROP_SWITCH_OFF_ID = 550,
  PROP_SWITCH_DISABLED_ON_ID = 551,
  PROP_SWITCH_DISABLED_OFF_ID = 552,
  PROP_SWITCH_HOVER_FOCUS_ON_ID = 553,
  PROP_SWITCH_HOVER_FOCUS_OFF_ID = 554,
  PROP_SWITCH_HOVER_ON_ID = 555,
  PROP_SWITCH_HOVER_OFF_ID = 556,
  PROP_SWITCH_FOCUS_ON_ID = 557,
  PROP_SWITCH_FOCUS_OFF_ID = 558,

  // Option lists and drop-downs.
  PROP_LIST_AUTO_HEIGHT = 390,
  PROP_OPEN_UPWARD = 391,
  PROP_CANCEL_ON_OUTSIDE_CLICK = 408,
  PROP_BUTTON_HEIGHT = 512,
  PROP_BUTTON_WIDTH = 513,
  PROP_LIST_TEXT_COLOR = 1010,
  PROP_LIST_BACKGROUND_COLOR = 1011,
  PROP_LIST_FOCUS_TEXT_COLOR = 1012,
  PROP_LIST_FOCUS_BACKGROUND_COLOR = 1013,
  PROP_LIST_HOVER_TEXT_COLOR = 1014,
  PROP_LIST_HOVER_BACKGROUND_COLOR = 1015,
  PROP_ROW_TEXT_COLOR = 1016,
  PROP_ROW_BACKGROUND_COLOR = 1017,
  PROP_ROW_FOCUS_TEXT_COLOR = 1018,
  PROP_ROW_FOCUS_BACKGROUND_COLOR = 1019,
  PROP_ROW_HOVER_TEXT_COLOR = 1020,
  PROP_ROW_HOVER_BACKGROUND_COLOR = 1021,
  PROP_ROW_HOVER_FOCUS_TEXT_COLOR = 1022,
  PROP_ROW_HOVER_FOCUS_BACKGROUND_COLOR = 1023,

  // The editor of the date and time pickers.
  PROP_FIELD_WIDTH = 527,
  PROP_FIELD_HEIGHT = 528,
  PROP_UP_FILE = 519,
  PROP_UP_HOVER_FILE = 521,
  PROP_UP_FOCUS_FILE = 522,
  PROP_DOWN_FILE = 523,
  PROP_DOWN_HOVER_FILE = 525,
  PROP_DOWN_FOCUS_FILE = 526,
  PROP_ACCEPT_FILE = 529,
  PROP_ACCEPT_HOVER_FILE = 531,
  PROP_ACCEPT_FOCUS_FILE = 532,
  PROP_CANCEL_FILE = 533,
  PROP_CANCEL_HOVER_FILE = 535,
  PROP_CANCEL_FOCUS_FILE = 536,
  PROP_UP_SET = 565,
  PROP_UP_HOVER_SET = 567,
  PROP_UP_FOCUS_SET = 568,
  PROP_DOWN_SET = 569,
  PROP_DOWN_HOVER_SET = 571,
  PROP_DOWN_FOCUS_SET = 573,
  PROP_ACCEPT_SET = 574,
  PROP_ACCEPT_HOVER_SET = 576,
  PROP_ACCEPT_FOCUS_SET = 577,
  PROP_CANCEL_SET = 578,
  PROP_CANCEL_HOVER_SET = 580,
  PROP_CANCEL_FOCUS_SET = 581,
  PROP_UP_ID = 582,
  PROP_UP_HOVER_ID = 584,
  PROP_UP_FOCUS_ID = 585,
  PROP_DOWN_ID = 586,
  PROP_DOWN_HOVER_ID = 588,
  PROP_DOWN_FOCUS_ID = 589,
  PROP_ACCEPT_ID = 590,
  PROP_ACCEPT_HOVER_ID = 592,
  PROP_ACCEPT_FOCUS_ID = 593,
  PROP_CANCEL_ID = 594,
  PROP_CANCEL_HOVER_ID = 596,
  PROP_CANCEL_FOCUS_ID = 597,

  // Dial gauges.
  PROP_GAUGE_FACE_FILE = 514,
  PROP_GAUGE_NEEDLE_FILE = 515,
  PROP_GAUGE_NEEDLE_OVERLAY_FILE = 516,
  PROP_GAUGE_START_ANGLE = 517,
  PROP_GAUGE_END_ANGLE = 518,
  PROP_GAUGE_FACE_SET = 559,
  PROP_GAUGE_NEEDLE_SET = 560,
  PROP_GAUGE_NEEDLE_OVERLAY_SET = 561,
  PROP_GAUGE_FACE_ID = 562,
  PROP_GAUGE_NEEDLE_ID = 563,
  PROP_GAUGE_NEEDLE_OVERLAY_ID = 564,

  // Line graphs and the fan-curve chart.
  PROP_GRAPH_CURVE_DATA = 361,  // const FanSettingRecord*, copied when the list is applied.
  PROP_GRAPH_OFFSET_X = 364,
  PROP_GRAPH_OFFSET_Y = 365,
  PROP_GRAPH_SCALE = 387,  // GraphScaleRecord
  PROP_GRAPH_LINE_COLOR = 389,
  PROP_FAN_RECORD = PROP_GRAPH_CURVE_DATA,
  PROP_CHART_MARGIN_X = PROP_GRAPH_OFFSET_X,
  PROP_CHART_MARGIN_Y = PROP_GRAPH_OFFSET_Y,

  // Containers.
  PROP_NAVIGATION_MODE = 353,  // NAVIGATION_MODE
  PROP_TIMER_PERIOD = 354,     // In ticks of 100 ms; page containers and line graphs report EVENT_NOTICE.
  PROP_CLIP_CHILDREN = 405,
  PROP_LIST_ACTIVATE_ON_FOCUS = 388,
  PROP_LIST_NO_WRAP = 400,
  PROP_TILE_MODE = 407,  // TILE_MODE

  // Tree nodes.
  PROP_EXPANDABLE = 348,
  PROP_EXPANDED_ICON_ID = 599,
  PROP_COLLAPSED_ICON_ID = 600,
  PROP_NODE_BADGE_ID = 602,
  PROP_NODE_BADGE_HOT_ID = 603,  // While the pointer is on the badge.
};

enum TEXT_ALIGN : uint8_t { TEXT_ALIGN_LEFT = 0, TEXT_ALIGN_CENTER = 1, TEXT_ALIGN_RIGHT = 2 };
enum TEXT_VALIGN : uint8_t { TEXT_VALIGN_TOP = 0, TEXT_VALIGN_CENTER = 1, TEXT_VALIGN_BOTTOM = 2 };
enum ORIENTATION : int8_t { ORIENTATION_NONE = -1, ORIENTATION_VERTICAL = 0, ORIENTATION_HORIZONTAL = 1 };
enum ICON_PLACEMENT : uint8_t { ICON_NONE = 0, ICON_LEFT = 1, ICON_RIGHT = 2, ICON_ABOVE = 3 };
enum SWITCH_LABELS : uint8_t { SWITCH_LABELS_NONE = 0, SWITCH_LABELS_ON_OFF = 1, SWITCH_LABELS_PWM_DC = 2 };

// What a page container does with the navigation keys that its children pass up.
enum NAVIGATION_MODE : uint8_t {
  NAVIGATE_WRAP = 0,               // All arrows cycle through the children.
  NAVIGATE_THEN_LEAVE = 1,         // The default: past the last child the key goes to the parent; a top page wraps.
  NAVIGATE_SIDEWAYS = 2,           // Left and Right move without wrapping, Tab cycles, Up and Down do nothing.
  NAVIGATE_LEAVE_DOWN = 3,         // Left and Right cycle, Down goes to the parent, Up does nothing.
  NAVIGATE_LEAVE_UP = 4,           // Left and Right cycle, Up goes to the parent, Down does nothing.
  NAVIGATE_LEAVE_UP_AND_DOWN = 5,  // Left and Right cycle, Up and Down go to the parent.
  NAVIGATE_STOP_AT_ENDS = 6,       // Left and Right stop at the ends, Up and Down do nothing.
  NAVIGATE_TRANSPARENT = 7,        // Every notification goes to the parent.
  NAVIGATE_BY_TAB = 8,             // The same as NAVIGATE_SIDEWAYS.
  // In a dialog: Up and Down go to the nearest field of the row above or below, round from the last row to the first;
  // Left and Right walk the fields in order.
  NAVIGATE_BY_ROWS = 9,
};

enum TILE_MODE : uint8_t {
  TILE_PLAIN = 0,              // Left, Right and Tab go to the parent.
  TILE_CYCLE_WITH_TAB = 1,     // Left, Right and Tab cycle through the tiles.
  TILE_CYCLE = 2,              // Left and Right cycle.
  TILE_FROM_BOTTOM_RIGHT = 3,  // Left and Right cycle, and the tiles fill in from the bottom right corner.
};

// What a line graph shows.
struct GraphScaleRecord {
  enum class Mode : uint8_t { kSamples, kFanCurve };
  Mode mode = Mode::kSamples;
  uint16_t fullScale = 0;  // A sample of this value reaches the top.
};

// One row of a property list. Asking for a type that the row does not hold gives zero.
struct ItemProperty {
  template <typename T>
  requires std::is_integral_v<T> || std::is_enum_v<T>
  constexpr ItemProperty(WIDGET_PROPERTY id, T number) : id(id), value(static_cast<int64_t>(number)) {}
  constexpr ItemProperty(WIDGET_PROPERTY id, const EFI_GUID& guid) : id(id), value(guid) {}
  constexpr ItemProperty(WIDGET_PROPERTY id, GraphScaleRecord scale) : id(id), value(scale) {}
  constexpr ItemProperty(WIDGET_PROPERTY id, const FanSettingRecord* record) : id(id), value(record) {}

  template <typename T>
  constexpr T As() const {
    if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
      return static_cast<T>(Held<int64_t>());
    } else {
      return Held<T>();
    }
  }
  constexpr int32_t Int() const { return As<int32_t>(); }
  constexpr uint32_t Color() const { return As<uint32_t>(); }
  constexpr uint16_t ImageId() const { return As<uint16_t>(); }
  constexpr bool Flag() const { return As<bool>(); }
  constexpr EFI_GUID Guid() const { return As<EFI_GUID>(); }

  WIDGET_PROPERTY id;
  std::variant<int64_t, EFI_GUID, GraphScaleRecord, const FanSettingRecord*> value;

 private:
  template <typename T>
  constexpr T Held() const {
    const T* held = std::get_if<T>(&value);
    return held ? *held : T{};
  }
};

// Borrowed only for the call that applies it.
using PropertyList = std::span<const ItemProperty>;

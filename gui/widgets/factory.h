// Turns a widget type into a widget.
#pragma once

#include <cstdint>

class CElement;
class CWidget;

enum WIDGET_TYPE : uint32_t {
  WIDGET_TEXT = 1001,
  WIDGET_BUTTON = 1002,
  WIDGET_TOGGLE_SWITCH = 1003,
  WIDGET_OPTION_LIST = 1004,
  WIDGET_IMAGE = 1005,
  WIDGET_EDIT_BOX = 1006,
  WIDGET_BARE_ELEMENT = 1007,
  WIDGET_DROP_DOWN = 1008,
  WIDGET_DIAL_GAUGE = 1009,
  WIDGET_DATE_PICKER = 1010,
  WIDGET_TIME_PICKER = 1011,
  WIDGET_VALUE_BAR = 1012,
  WIDGET_STANDALONE_OPTION = 1013,
  WIDGET_NONE = 1014,
  WIDGET_CLOCK = 1015,
  WIDGET_LINE_GRAPH = 1016,
  WIDGET_CAPTIONED_IMAGE = 1017,
  WIDGET_SEPARATOR = 1018,
  WIDGET_BUSY_SPINNER = 1019,
  WIDGET_ANIMATED_IMAGE = 1020,
  WIDGET_IMAGE_BUTTON = 1021,
  WIDGET_TREE_CAPTION = 1022,
  WIDGET_PAGE = 2001,
  WIDGET_VERTICAL_LIST = 2002,
  WIDGET_HORIZONTAL_LIST = 2003,
  WIDGET_TILE = 2004,
  WIDGET_SLIDE_OUT_LIST = 2005,
  WIDGET_FLOW = 2006,
  WIDGET_BOX = 2007,
  WIDGET_TREE_NODE = 2008,
  WIDGET_FAN_CURVE_CHART = 2009,
  WIDGET_POPUP_PAGE = 2010,
  WIDGET_SETUP_PAGE = 2011,
};

// Makes a widget under `parent`, whose element tree owns it. Null for WIDGET_NONE and for unknown types. The fan curve
// chart is made by the pages, which own the fan curves.
//
// WIDGET_BARE_ELEMENT is a screen-sized host for other widgets that has no look and takes no input. It is attached to
// nothing, so it belongs to the caller.
CWidget* CreateWidget(WIDGET_TYPE type, CElement* parent);

// Where the frames of a text-mode page lie at either screen size, and the colours of its controls.
#pragma once

#include <array>
#include <cstddef>

#include "engine/hooks/input.h"
#include "platform/uefi/types.h"

enum FRAME_TYPE : uint32_t {
  FRAME_TYPE_MAIN = 0,
  FRAME_TYPE_TITLE = 1,
  FRAME_TYPE_HELP = 2,
  FRAME_TYPE_LEGEND = 3,
  FRAME_TYPE_TABS = 4,
  FRAME_TYPE_BOTTOM = 5,
  FRAME_TYPE_EMPTY = 7,
};

struct ColorPair {
  uint8_t foreground = 0;
  uint8_t background = 0;
};

struct FrameLayout {
  FRAME_TYPE type = FRAME_TYPE_MAIN;
  size_t left = 0;
  size_t top = 0;
  size_t width = 0;
  size_t height = 0;
  uint8_t foreground = 0;
  uint8_t background = 0;
  bool visible = true;
  bool border = false;
  std::array<ColorPair, 3> controlColors{};  // set by FillFrame
};

// In columns: from a frame's edge to its controls, the same as edit controls measure it, and from a control to its
// value.
inline constexpr size_t ControlIndent = 2;
inline constexpr size_t EditControlIndent = 2;
extern size_t ValueColumnOffset;

// In page order.
extern std::array<FrameLayout, 6> FrameLayoutTable;

// Selects the text mode and the values above that go with it.
EFI_STATUS ApplyTextLayout();

// What the colour hook answers by default.
extern ControlColors TextColorScheme;

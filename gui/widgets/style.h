// How a widget looks in each of its states, as its properties have set it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "gfx/color.h"
#include "gui/runtime/image_store.h"
#include "gui/widgets/properties.h"

class CElement;

enum class Look : uint8_t { kNormal, kFocused, kDisabled, kHover, kHoverFocused };
inline constexpr std::array kAllLooks = {Look::kNormal, Look::kFocused, Look::kDisabled, Look::kHover,
                                         Look::kHoverFocused};

template <typename T>
struct ByLook {
  T normal = {};
  T focused = {};
  T disabled = {};
  T hover = {};
  T hoverFocused = {};

  constexpr const T& operator[](Look look) const { return this->*kMembers[static_cast<size_t>(look)]; }
  constexpr T& operator[](Look look) { return this->*kMembers[static_cast<size_t>(look)]; }

  static constexpr T ByLook::*kMembers[] = {&ByLook::normal, &ByLook::focused, &ByLook::disabled, &ByLook::hover,
                                            &ByLook::hoverFocused};
};

using LookColors = ByLook<gfx::Color>;

// Takes the colour when the property is one of `ids`.
bool ReadLookColor(const ItemProperty& property, const ByLook<WIDGET_PROPERTY>& ids, LookColors& colors);

// The three properties that can name one picture.
struct ImageProperties {
  WIDGET_PROPERTY file = {};
  WIDGET_PROPERTY set = {};
  WIDGET_PROPERTY id = {};
};

// A picture: a firmware-volume file if one is named, else an id in an image set.
struct ImageRef {
  uint16_t id = 0;
  EFI_GUID set = DefaultImageSetGuid;
  std::optional<EFI_GUID> file = std::nullopt;

  bool IsSet() const { return file || id != 0; }
  bool Read(const ItemProperty& property, const ImageProperties& ids);
  // Both leave the element as it is when no picture is set.
  void LoadInto(CElement* element) const;
  void ShowOn(CElement* element) const;
};

// In design pixels.
struct LayoutParameters {
  ORIENTATION orientation = ORIENTATION_NONE;
  int32_t contentExtra = 0;
  int32_t marginX = 0;
  int32_t marginY = 0;
  int32_t spacingX = 0;
  int32_t spacingY = 0;
  int32_t listMargin = 0;
  int32_t listSpacing = 0;
};

struct WidgetStyle {
  static constexpr gfx::Color kDefaultText = 0xFF404040;
  static constexpr gfx::Color kDefaultHighlight = 0xFFF2B700;

  // False for a property that is no part of the style.
  bool Read(const ItemProperty& property);

  LookColors text = {.normal = kDefaultText};
  LookColors background;
  LookColors frame = {.normal = gfx::kWhite, .focused = kDefaultHighlight, .hover = kDefaultHighlight};
  LookColors fill = {.normal = 0x33FFFFFF, .focused = 0x33FFFFFF, .disabled = 0x0CFFFFFF, .hover = 0x33FFFFFF};
  gfx::Color selectedText = 0;
  ByLook<ImageRef> image;
  ByLook<ImageRef> icon;
  int32_t fontSize = 0;
  std::optional<EFI_GUID> font;
  LayoutParameters layout;
};

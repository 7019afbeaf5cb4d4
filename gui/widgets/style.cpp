/*
 * Sorts property rows into a widget's style and later puts the chosen pictures on elements.
 * WidgetStyle::Read offers a row to one group after another until one takes it; the colour and
 * picture groups are driven by tables that give the property id for each look. Reading only stores
 * values, and an element changes when LoadInto or ShowOn is called.
 */
#include "gui/widgets/style.h"

#include "gui/runtime/element.h"

namespace {

// The entries go by position: normal, focused, disabled, hover, hoverFocused. All have the same
// type, so two swapped entries would still compile and colour the wrong look.
constexpr ByLook<WIDGET_PROPERTY> kTextColors = {PROP_TEXT_COLOR, PROP_FOCUS_TEXT_COLOR, PROP_DISABLED_TEXT_COLOR,
                                                 PROP_HOVER_TEXT_COLOR, PROP_HOVER_FOCUS_TEXT_COLOR};
constexpr ByLook<WIDGET_PROPERTY> kBackgroundColors = {PROP_BACKGROUND_COLOR, PROP_FOCUS_BACKGROUND_COLOR,
                                                       PROP_DISABLED_BACKGROUND_COLOR, PROP_HOVER_BACKGROUND_COLOR,
                                                       PROP_HOVER_FOCUS_BACKGROUND_COLOR};
constexpr ByLook<WIDGET_PROPERTY> kFrameColors = {PROP_FRAME_COLOR, PROP_FOCUS_FRAME_COLOR, PROP_DISABLED_FRAME_COLOR,
                                                  PROP_HOVER_FRAME_COLOR, PROP_HOVER_FOCUS_FRAME_COLOR};
constexpr ByLook<WIDGET_PROPERTY> kFillColors = {PROP_FILL_COLOR, PROP_FOCUS_FILL_COLOR, PROP_DISABLED_FILL_COLOR,
                                                 PROP_HOVER_FILL_COLOR, PROP_HOVER_FOCUS_FILL_COLOR};

// No property names a disabled picture; a class that has one sets it itself.
constexpr WIDGET_PROPERTY kNoProperty = {};
// The empty entries are 0, which ImageRef::Read turns away before it compares any ids.
constexpr ByLook<ImageProperties> kImages = {
    .normal = {PROP_IMAGE_FILE, PROP_IMAGE_SET, PROP_IMAGE_ID},
    .focused = {PROP_FOCUS_IMAGE_FILE, PROP_FOCUS_IMAGE_SET, PROP_FOCUS_IMAGE_ID},
    .disabled = {kNoProperty, kNoProperty, kNoProperty},
    .hover = {PROP_HOVER_IMAGE_FILE, PROP_HOVER_IMAGE_SET, PROP_HOVER_IMAGE_ID},
    .hoverFocused = {PROP_HOVER_FOCUS_IMAGE_FILE, PROP_HOVER_FOCUS_IMAGE_SET, PROP_HOVER_FOCUS_IMAGE_ID},
};
constexpr ByLook<ImageProperties> kIcons = {
    .normal = {kNoProperty, PROP_ICON_SET, PROP_ICON_ID},
    .focused = {kNoProperty, PROP_FOCUS_ICON_SET, PROP_FOCUS_ICON_ID},
    .disabled = {kNoProperty, PROP_DISABLED_ICON_SET, PROP_DISABLED_ICON_ID},
    .hover = {kNoProperty, PROP_HOVER_ICON_SET, PROP_HOVER_ICON_ID},
    .hoverFocused = {kNoProperty, PROP_HOVER_FOCUS_ICON_SET, PROP_HOVER_FOCUS_ICON_ID},
};

bool ReadImages(const ItemProperty& property, const ByLook<ImageProperties>& ids, ByLook<ImageRef>& images) {
  bool read = false;
  // Read stands to the left of ||, so a look that matches does not keep the later looks from being
  // tried.
  for (Look look : kAllLooks) read = images[look].Read(property, ids[look]) || read;
  return read;
}

bool ReadLayout(const ItemProperty& property, LayoutParameters& layout) {
  switch (property.id) {
    case PROP_ORIENTATION: layout.orientation = property.As<ORIENTATION>(); return true;
    case PROP_CONTENT_EXTRA: layout.contentExtra = property.Int(); return true;
    case PROP_LAYOUT_MARGIN_X: layout.marginX = property.Int(); return true;
    case PROP_LAYOUT_MARGIN_Y: layout.marginY = property.Int(); return true;
    case PROP_LAYOUT_SPACING_X: layout.spacingX = property.Int(); return true;
    case PROP_LAYOUT_SPACING_Y: layout.spacingY = property.Int(); return true;
    case PROP_LIST_MARGIN: layout.listMargin = property.Int(); return true;
    case PROP_LIST_SPACING: layout.listSpacing = property.Int(); return true;
    default: return false;
  }
}

}  // namespace

// Stops at the first look that has the id, so an id may stand only once in a table. A colour of 0
// is stored like any other and replaces the default.
bool ReadLookColor(const ItemProperty& property, const ByLook<WIDGET_PROPERTY>& ids, LookColors& colors) {
  for (Look look : kAllLooks) {
    if (ids[look] != property.id) continue;
    colors[look] = property.Color();
    return true;
  }
  return false;
}

// One row fills one part of the picture, so the set and the id may come in either order. A set
// alone does not make the picture count as set, since IsSet looks at the file and the id.
bool ImageRef::Read(const ItemProperty& property, const ImageProperties& ids) {
  if (property.id == kNoProperty) return false;
  if (property.id == ids.file) {
    file = property.Guid();
    return true;
  }
  if (property.id == ids.set) {
    set = property.Guid();
    return true;
  }
  if (property.id == ids.id) {
    // Cut to 16 bits: 65541 would be stored as 5.
    id = property.ImageId();
    return true;
  }
  return false;
}

void ImageRef::LoadInto(CElement* element) const {
  if (!element) return;
  // A file wins over a picture of a set: the widgets that bring pictures of their own name them by id, and a file
  // that the properties give takes their place.
  if (file) {
    // The file's GUID goes where the set's would, with 0 as the id.
    element->SetImageById(*file, 0);
  } else if (id != 0) {
    element->SetImageById(set, id);
  }
}

void ImageRef::ShowOn(CElement* element) const {
  // Without the IsSet test, an element with no picture named would still be told to show its
  // image.
  if (!element || !IsSet()) return;
  LoadInto(element);
  element->ShowImage(true);
}

// No id belongs to two groups, so their order does not affect the result. A repeated row
// overwrites the earlier value, which is what makes the later one hold. On false nothing has
// changed, and the caller can try the row elsewhere.
bool WidgetStyle::Read(const ItemProperty& property) {
  if (ReadLookColor(property, kTextColors, text)) return true;
  if (ReadLookColor(property, kBackgroundColors, background)) return true;
  if (ReadLookColor(property, kFrameColors, frame)) return true;
  if (ReadLookColor(property, kFillColors, fill)) return true;
  if (ReadImages(property, kImages, image)) return true;
  if (ReadImages(property, kIcons, icon)) return true;
  if (ReadLayout(property, layout)) return true;
  switch (property.id) {
    case PROP_SELECTED_TEXT_COLOR: selectedText = property.Color(); return true;
    case PROP_FONT_SIZE: fontSize = property.Int(); return true;
    case PROP_FONT_GUID: font = property.Guid(); return true;
    default: return false;
  }
}

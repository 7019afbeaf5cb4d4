/*
 * Draws the pointer as an image element whose picture is looked up by the numeric value of the
 * shape.
 */
#include "gui/runtime/pointer_cursor.h"

#include "gui/runtime/compositor.h"
#include "gui/runtime/image_store.h"

namespace {

constexpr int32_t kCursorSize = 32;

void ShowShape(CElement& cursor, CursorShape shape) {
  cursor.SetImageById(DefaultImageSetGuid, static_cast<uint16_t>(shape));
}

}  // namespace

CPointerCursor::CPointerCursor(CElement* parent) : CControl(parent) {
  CElement& cursor = *GetElement();
  cursor.SetWidth(kCursorSize);
  cursor.SetHeight(kCursorSize);
  cursor.ShowImage(true);
  ShowShape(cursor, CursorShape::kArrow);
}

void SetCursorShape(CursorShape shape) {
  // While the compositor holds no cursor element, the request is dropped and not remembered.
  if (CElement* cursor = GetCompositor().GetPointerCursorElement()) ShowShape(*cursor, shape);
}

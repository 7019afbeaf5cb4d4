#include "textui/objects/hot_objects.h"

#include "textui/app/page_lookups.h"
#include "textui/app/text_application.h"
#include "textui/input/keys.h"

EFI_STATUS TextHotKey::OnAction(TEXT_ACTION& action) {
  if (!action.IsKey() || !KeyMatches(action.key, key_)) return EFI_UNSUPPORTED;
  Report(ControlCallbackRecord{});
  action.Clear();
  return EFI_SUCCESS;
}

EFI_STATUS TextHotClick::OnAction(TEXT_ACTION& action) {
  if (!action.IsPointer() || !CurrentTextPage() || IsModalPage(TextApplicationInstance->currentPage))
    return EFI_UNSUPPORTED;
  const TextPointerRecord& at = action.pointer;
  if (at.column < area.left || at.column > area.right || at.row < area.top || at.row > area.bottom)
    return EFI_UNSUPPORTED;
  Report(ControlCallbackRecord{});
  action.Clear();
  return EFI_SUCCESS;
}

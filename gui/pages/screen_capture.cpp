/*
 * Copies the frame buffer, asks which USB drive to use, and writes the copy there as a BMP file
 * named by the clock. ScreenCaptureKey leads the run and leaves the copy in State, where
 * SaveScreenCapture reads it once a drive is chosen. A message box tells how the write went, and
 * the page shown at the start is then shown again.
 */
#include "gui/pages/screen_capture.h"

#include <optional>
#include <vector>

#include "engine/strings/hii_strings.h"
#include "generated/strings.h"
#include "gui/binding/page_display.h"
#include "gui/pages/dialogs/dialog_frame.h"
#include "gui/pages/dialogs/message_box.h"
#include "gui/pages/screen_capture_file.h"
#include "gui/pages/upcalls.h"
#include "gui/pages/usb_save_failure.h"
#include "gui/runtime/compositor.h"
#include "platform/base/scope.h"
#include "platform/protocols/post_manager.h"
#include "platform/uefi/services.h"

namespace {

struct CaptureState {
  CapturedFrame frame;
  // True while ScreenCaptureKey runs its dialogs: a second key press would otherwise replace the
  // frame before it is written.
  bool busy = false;
};
CaptureState State;

void ShowFailure(EFI_STRING_ID message) { ShowMessageBoxTokens(STR_CAPTURE_FAILED, message, MESSAGE_BOX_OK); }

void SaveScreenCapture(const UsbDrive& drive) {
  EFI_TIME now{};
  gRT->GetTime(&now, nullptr);
  const std::u16string path = drive.root + CaptureFileName(now);
  const std::vector<uint8_t> image = BuildBmpImage(State.frame);
  if (image.empty()) return ShowFailure(STR_CAPTURE_OUT_OF_SPACE);
  if (const auto failure = UsbSaveFailure(WriteUsbFile(path, image), STR_CAPTURE_OUT_OF_SPACE)) {
    return ShowFailure(*failure);
  }
  ShowMessageBoxTokenString(STR_CAPTURE_SAVED, LoadDriverString(STR_CAPTURE_SAVED_IN) + u" " + path, MESSAGE_BOX_OK);
}

}  // namespace

void ScreenCaptureKey() {
  if (State.busy) return;
  // The picture is of the screen as the key found it, without the dialogs that follow.
  const ScopedValue busy(State.busy, true);
  // Noted before the first dialog, since both are needed to bring the user back however the run
  // ends.
  ItemNode* const page = DisplayedPage;
  ItemDescriptor* const focus = CurrentPageFocus;
  State.frame = CapturedFrame::Of(GetCompositor().GetFrameBuffer());
  const std::vector<UsbDrive> drives = ListUsbDrives();
  if (drives.empty()) {
    ShowMessageBoxTokens(STR_CAPTURE_FAILED, STR_CAPTURE_NO_DRIVE, MESSAGE_BOX_OK);
    return ShowPage(page, focus);
  }

  // Stays empty when the list is closed without a choice; then nothing is written and no message
  // is shown.
  std::optional<size_t> chosen;
  ListBinding list;
  for (const UsbDrive& drive : drives) list.options.push_back(drive.name);
  list.choose = [&chosen](ItemDescriptor&, size_t row) {
    chosen = row;
    ClosePopupPage();
  };
  RunModalDialog(BuildPopupListDialog({.title = LoadDriverString(STR_CAPTURE_CHOOSE_DRIVE), .list = std::move(list)}));
  if (chosen && *chosen < drives.size()) SaveScreenCapture(drives[*chosen]);
  ShowPage(page, focus);
}

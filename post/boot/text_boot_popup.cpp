#include <algorithm>
#include <span>
#include <vector>

#include "engine/hooks/hooks.h"
#include "platform/uefi/services.h"
#include "post/boot/boot_menu.h"
#include "post/boot/boot_popup.h"
#include "textui/input/keys.h"
#include "textui/screen/boxes.h"
#include "textui/screen/console.h"
#include "textui/screen/text.h"

namespace {

constexpr size_t kLeft = 17;
constexpr size_t kWidth = 35;
constexpr size_t kTitleColumn = 30;
constexpr size_t kTitleRow = 8;
constexpr size_t kNameColumn = 20;
constexpr size_t kFirstNameRow = 10;
constexpr size_t kArrowColumn = 50;
constexpr size_t kMostRows = 8;
constexpr size_t kLongestName = 28;

// Kept from one call to the next. Both count the entries that are offered, not all of them.
size_t highlighted = 0;
size_t firstShown = 0;

// The boot menu's entries less those of hidden options.
std::vector<size_t> OfferedEntries() {
  std::vector<size_t> offered;
  for (size_t entry = 0; entry < BootMenuEntries.size(); ++entry) {
    if (!IsBootMenuEntryHidden(entry)) offered.push_back(entry);
  }
  return offered;
}

void DrawBootPopup(std::span<const size_t> offered) {
  const size_t count = offered.size();
  const size_t rows = std::min(count, kMostRows);
  highlighted = std::min(highlighted, Remaining(count, 1));
  firstShown = std::clamp(std::min(firstShown, count - rows), Remaining(highlighted + 1, kMostRows), highlighted);

  DrawShadowBox(kLeft, kTitleRow - 1, kWidth, rows + 4, kGrayOnBlack, true, false);
  DrawBoxSeparator(kLeft, kTitleRow + 1, kWidth);
  DrawString(kTitleColumn, kTitleRow, u"BBS MENU", kWhiteOnBlack);
  for (size_t entry = firstShown; entry < firstShown + rows; ++entry) {
    DrawString(kNameColumn, kFirstNameRow + entry - firstShown,
               ShortenText(BootMenuEntries[offered[entry]], kLongestName, kLongestName - 3),
               entry == highlighted ? kWhiteOnBlack : kGrayOnBlack);
  }
  if (count > rows && highlighted != 0)
    SetScreenCell(GEOMETRICSHAPE_UP_TRIANGLE, CellIndex(kArrowColumn, kFirstNameRow));
  if (firstShown + rows < count)
    SetScreenCell(GEOMETRICSHAPE_DOWN_TRIANGLE, CellIndex(kArrowColumn, kFirstNameRow + rows - 1));
  AddAllDirtyRows();
  FlushScreenBuffer();
}

}  // namespace

void RunTextBootPopup() {
  if (!gST->ConOut) return;
  SelectTextMode();
  ClearGraphicsScreen();
  ClearScreen();
  const std::vector<size_t> offered = OfferedEntries();
  for (;;) {
    DrawBootPopup(offered);
    DropPendingKeys();
    const EFI_INPUT_KEY key = WaitForKeyStroke();
    if (key.ScanCode == SCAN_ESC) {
      BootPopupSelectionIndex = 0;
      return HookBeforeBoot();
    }
    if (key.UnicodeChar == CHAR_CARRIAGE_RETURN) {
      BootPopupSelectionIndex = static_cast<uint16_t>(highlighted < offered.size() ? offered[highlighted] : 0);
      return;
    }
    if (key.ScanCode == SCAN_UP) highlighted = Remaining(highlighted, 1);
    if (key.ScanCode == SCAN_DOWN) ++highlighted;
  }
}

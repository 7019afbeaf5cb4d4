#include "post/screens/post_messages.h"

#include <algorithm>
#include <span>
#include <utility>

#include "textui/screen/boxes.h"
#include "textui/screen/text.h"

namespace {

// It starts at column 0, and may reach beyond a small screen.
struct {
  size_t top = 0;
  size_t bottom = kWideLayout.rows;
  size_t width = kWideLayout.columns;

  size_t LastRow() const { return std::min(bottom, ScreenRows - 1); }
  size_t Width() const { return std::min(width, ScreenColumns); }
} PostMessageWindow;

bool PostMessageAutoFlush = false;

std::span<ScreenCell> Row(size_t row) {
  return std::span(ActiveScreenBuffer).subspan(CellIndex(0, row), ScreenColumns);
}

void ShowRows(size_t last) {
  AddDirtyRows(PostMessageWindow.top, last);
  FlushScreenBuffer();
}

}  // namespace

void ResetPostMessageWindow() {
  PostMessageWindow = {.top = 0, .bottom = kFallbackLayout.rows, .width = kFallbackLayout.columns};
  PostCursorColumn = 0;
  PostCursorRow = 0;
}

void WritePostMessage(std::u16string_view text, MessagePlace place) {
  const bool inWindow = place == MessagePlace::kInWindow;
  const size_t right = inWindow ? PostMessageWindow.Width() : ScreenColumns;
  const size_t lastRow = inWindow ? PostMessageWindow.LastRow() : ScreenRows - 1;
  size_t& column = PostCursorColumn;
  size_t& row = PostCursorRow;
  const size_t firstRow = row;
  const auto nextRow = [&] {
    column = 0;
    ++row;
  };
  const auto scrollUnlessWithin = [&](size_t limit) {
    if (row <= limit) return;
    ScrollPostMessageArea();
    row = PostMessageWindow.LastRow();
  };

  bool rowEnded = false;
  do {
    if (column >= right) nextRow();
    scrollUnlessWithin(lastRow);
    std::u16string_view piece = text.substr(0, text.find_first_of(u"\r\n"));
    const size_t fitting = std::max<size_t>(CharsFittingWidth(piece, right - column), column == 0);
    const bool cut = fitting < piece.size();
    piece = piece.substr(0, fitting);
    DrawString(column, row, piece, PostMessageAttribute);
    column += TextColumns(piece);
    text.remove_prefix(piece.size());

    if (!cut && text.starts_with(u'\r')) {
      column = 0;
      text.remove_prefix(1);
    }
    rowEnded = cut || text.starts_with(u'\n');
    if (rowEnded) nextRow();
    if (rowEnded && !cut) text.remove_prefix(1);
  } while (!text.empty());

  const size_t lastWritten = row - rowEnded;
  if (inWindow && !rowEnded) nextRow();
  if (!inWindow && row != firstRow) scrollUnlessWithin(PostMessageWindow.LastRow());
  if (PostMessageAutoFlush) ShowRows(lastWritten);
}

void ScrollPostMessageArea() {
  const size_t last = PostMessageWindow.LastRow();
  if (PostMessageWindow.top >= last) return;
  const size_t width = PostMessageWindow.Width();
  for (size_t row = PostMessageWindow.top; row < last; ++row)
    std::copy_n(Row(row + 1).begin(), width, Row(row).begin());
  for (ScreenCell& cell : Row(last).first(width)) cell.character = u' ';
}

void RelayoutPostMessageText(size_t newColumns, size_t oldColumns) {
  if (newColumns >= oldColumns) return;
  const size_t rows = std::min(PostCursorRow + 1, ActiveScreenBuffer.size() / oldColumns);
  const auto cells = ActiveScreenBuffer.begin();
  for (size_t row = 1; row < rows; ++row) {
    std::copy(cells + row * oldColumns, cells + row * oldColumns + newColumns, cells + row * newColumns);
  }
  std::fill(cells + rows * newColumns, cells + rows * oldColumns, kBlankCell);
}

void ReservePostLogoRows(size_t rows) {
  auto& window = PostMessageWindow;
  rows = std::min(rows, window.LastRow());
  if (!std::exchange(PostMessageAutoFlush, true) && rows != window.top) {
    // The oldest messages give way when there is no room for all of them.
    const size_t written = Remaining(std::min(PostCursorRow + 1, ScreenRows), window.top);
    const size_t kept = std::min(written, window.LastRow() + 1 - rows);
    const size_t from = window.top + written - kept;
    const SavedScreen before = SaveScreenBuffer();
    for (size_t row = 0; row < written; ++row) std::ranges::fill(Row(window.top + row), kBlankCell);
    std::copy_n(before->begin() + CellIndex(0, from), kept * ScreenColumns, Row(rows).begin());
    PostCursorRow = rows + Remaining(PostCursorRow, from);
    window.top = rows;
  }
  ShowRows(window.LastRow());
}

#include "textui/screen/screen_buffer.h"

#include <algorithm>
#include <new>
#include <string>

#include "platform/uefi/services.h"
#include "textui/screen/console.h"
#include "textui/screen/text.h"

ScreenBuffer ActiveScreenBuffer;
ScreenBuffer ShadowScreenBuffer;

namespace {

// Moving the cursor costs about as much as writing this many cells again.
constexpr size_t kShortRun = 10;

size_t CellsOf(const ScreenCell& cell) { return IsWideGlyph(cell.character) ? 2 : 1; }

// One pass of a flush. It remembers the console's attribute and cursor, to set them only when they change.
class RowWriter {
 public:
  explicit RowWriter(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* console) : console_(console) {}

  void FlushRow(size_t row) {
    const size_t start = CellIndex(0, row);
    if (std::equal(&ActiveScreenBuffer[start], &ActiveScreenBuffer[start] + ScreenColumns,
                   &ShadowScreenBuffer[start])) {
      return;
    }
    // Writing the bottom-right cell would scroll the console.
    const size_t end = std::min(start + ScreenColumns, ScreenColumns * ScreenRows - 1);
    console_->EnableCursor(console_, false);
    console_->SetCursorPosition(console_, 0, row);
    if (cursor_ != start) cursor_.reset();
    for (size_t cell = start; cell < end;) cell = FlushRun(cell, RunEnd(cell, end));
  }

 private:
  static size_t RunEnd(size_t start, size_t rowEnd) {
    size_t cell = start;
    while (cell < rowEnd && ActiveScreenBuffer[cell].attribute == ActiveScreenBuffer[start].attribute) {
      cell += CellsOf(ActiveScreenBuffer[cell]);
    }
    return std::min(cell, rowEnd);
  }

  // Returns the cell at which the next run begins.
  size_t FlushRun(size_t start, size_t end) {
    if (end - start <= kShortRun) return Write(start, end);

    std::optional<size_t> first;
    size_t last = start;
    for (size_t cell = start; cell < end; cell += CellsOf(ActiveScreenBuffer[cell])) {
      if (ActiveScreenBuffer[cell].attribute != ShadowScreenBuffer[cell].attribute) return Write(start, end);
      if (ActiveScreenBuffer[cell] == ShadowScreenBuffer[cell]) continue;
      if (!first) first = cell;
      last = cell;
    }
    if (!first) return end;
    if (*first - start > kShortRun) return *first;

    // Half of an old wide glyph must not stay behind.
    const size_t afterLast = last + CellsOf(ActiveScreenBuffer[last]);
    if (afterLast < end && IsWideGlyph(ShadowScreenBuffer[afterLast - 1].character)) last = afterLast;
    return Write(start, end - last <= kShortRun ? end : last + CellsOf(ActiveScreenBuffer[last]));
  }

  size_t Write(size_t start, size_t end) {
    std::u16string text;
    for (size_t cell = start; cell < end; cell += CellsOf(ActiveScreenBuffer[cell])) {
      text.push_back(ActiveScreenBuffer[cell].character);
    }
    const uint8_t attribute = ActiveScreenBuffer[start].attribute;
    if (attribute_ != attribute) console_->SetAttribute(console_, attribute);
    if (cursor_ != start) console_->SetCursorPosition(console_, start % ScreenColumns, start / ScreenColumns);
    console_->OutputString(console_, text.c_str());
    attribute_ = attribute;
    cursor_ = end;
    return end;
  }

  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* console_;
  std::optional<uint8_t> attribute_;
  std::optional<size_t> cursor_;
};

}  // namespace

void SetTextLayout(TextLayout layout) {
  ScreenColumns = std::clamp<size_t>(layout.columns, 1, kWideLayout.columns);
  ScreenRows = std::clamp<size_t>(layout.rows, 1, kWideLayout.rows);
}

void AddDirtyRow(size_t row) {
  if (!DirtyRows) DirtyRows = {row, row};
  DirtyRows = {std::min(DirtyRows->first, row), std::max(DirtyRows->last, row)};
}

void AddDirtyRows(size_t first, size_t last) {
  AddDirtyRow(first);
  AddDirtyRow(last);
}

void AddAllDirtyRows() { AddDirtyRows(0, ScreenRows - 1); }

void AllocateScreenBuffers() {
  ForgetConsoleContents();
  ClearScreenBuffer();
}

void ClearScreenBuffer() { ActiveScreenBuffer.fill(kBlankCell); }

void ForgetConsoleContents() { ShadowScreenBuffer.fill({}); }

void ClearScreen() {
  ClearScreenBuffer();
  ClearConsole(kGrayOnBlack);
  AddAllDirtyRows();
}

void FlushScreenBuffer() {
  if (!DirtyRows || !gST->ConOut) return;
  const auto [first, wantedLast] = std::minmax(DirtyRows->first, DirtyRows->last);
  if (first >= ScreenRows) return;
  const size_t last = std::min(wantedLast, ScreenRows - 1);

  RowWriter writer(gST->ConOut);
  for (size_t row = first; row <= last; ++row) writer.FlushRow(row);
  const size_t start = CellIndex(0, first);
  std::copy_n(&ActiveScreenBuffer[start], CellIndex(0, last + 1) - start, &ShadowScreenBuffer[start]);
  DirtyRows.reset();
}

SavedScreen SaveScreenBuffer() { return SavedScreen(new (std::nothrow) ScreenBuffer(ActiveScreenBuffer)); }

void RestoreScreenBuffer(SavedScreen copy) {
  if (!copy) return;
  ActiveScreenBuffer = *copy;
  ForgetConsoleContents();
  AddAllDirtyRows();
  FlushScreenBuffer();
}

/*
 * Keeps a text console as a grid of cells and makes it the system table's output and error
 * console. OutputString records each string and then puts its characters into the grid, moving the
 * cursor, wrapping and scrolling as it goes; Row, Find and Dump read the result. The protocol's
 * entries all work on the one object behind Console(). Install has to come first, since the
 * current size is looked up in the list of modes that it sets.
 */
#include "tests/firmware/text_screen.h"

#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "tests/firmware/display.h"
#include "tests/firmware/firmware.h"

namespace sim {

TextScreen& Console() { return Immortal<TextScreen>(); }

void TextScreen::Install(std::vector<Size> modes) {
  modes_ = std::move(modes);
  mode_.MaxMode = static_cast<int32_t>(modes_.size());
  // Set before SetMode, whose Clear fills the grid with blanks of this attribute.
  mode_.Attribute = EFI_LIGHTGRAY;
  SetMode(0);
  protocol_ = {
      .Reset = [](auto*, bool) { return Console().SetMode(0); },
      .OutputString =
          [](auto*, const char16_t* text) {
            // Runs over the recorded copy, which emplace_back returns.
            for (const char16_t character : Console().output.emplace_back(text)) Console().Put(character);
            return EFI_SUCCESS;
          },
      .TestString = [](auto*, const char16_t*) { return EFI_SUCCESS; },
      .QueryMode = [](auto*, size_t mode, size_t* columns,
                      size_t* rows) { return Console().QueryMode(mode, columns, rows); },
      .SetMode = [](auto*, size_t mode) { return Console().SetMode(mode); },
      .SetAttribute =
          [](auto* self, size_t attribute) {
            // Whatever passes also fits a cell's uint8_t. Cells already written keep their
            // attribute.
            if (attribute >= EFI_WIDE_ATTRIBUTE) return EFI_UNSUPPORTED;
            self->Mode->Attribute = static_cast<int32_t>(attribute);
            return EFI_SUCCESS;
          },
      .ClearScreen = [](auto*) { return Console().Clear(); },
      .SetCursorPosition = [](auto*, size_t column, size_t row) { return Console().MoveCursor(column, row); },
      .EnableCursor =
          [](auto* self, bool visible) {
            self->Mode->CursorVisible = visible;
            return EFI_SUCCESS;
          },
      .Mode = &mode_,
  };
  gST->ConOut = gST->StdErr = &protocol_;
  InstallProtocol(gST->ConsoleOutHandle, &protocol_);
}

std::u16string TextScreen::Row(size_t row) const {
  std::u16string text;
  for (size_t column = 0; column < CurrentSize().columns; ++column) text.push_back(At(column, row).character);
  return text;
}

// Looks at one row at a time, so text that wraps onto the next row is not found. Empty text is
// found at column 0 of row 0.
std::optional<TextScreen::Position> TextScreen::Find(std::u16string_view text) const {
  for (size_t row = 0; row < CurrentSize().rows; ++row) {
    if (const size_t column = Row(row).find(text); column != text.npos) return Position{column, row};
  }
  return std::nullopt;
}

std::string TextScreen::Dump() const {
  std::string dump;
  for (size_t row = 0; row < CurrentSize().rows; ++row) {
    // One byte for each cell keeps the columns aligned; line-drawing characters, for example, come
    // out as '#'.
    for (const char16_t character : Row(row)) dump.push_back(character <= u'~' ? static_cast<char>(character) : '#');
    dump.push_back('\n');
  }
  return dump;
}

EFI_STATUS TextScreen::QueryMode(size_t mode, size_t* columns, size_t* rows) const {
  if (mode >= modes_.size() || modes_[mode].columns == 0) return EFI_UNSUPPORTED;
  *columns = modes_[mode].columns;
  *rows = modes_[mode].rows;
  return EFI_SUCCESS;
}

EFI_STATUS TextScreen::SetMode(size_t mode) {
  Size size;
  // Checked first, so a refused mode leaves the grid and cursor alone. The new number must be
  // stored before Clear, which takes its size from it.
  RETURN_IF_ERROR(QueryMode(mode, &size.columns, &size.rows));
  mode_.Mode = static_cast<int32_t>(mode);
  laidOutFor = {Display().Width(), Display().Height()};
  return Clear();
}

EFI_STATUS TextScreen::Clear() {
  cells_.assign(CurrentSize().columns * CurrentSize().rows, Blank());
  return MoveCursor(0, 0);
}

EFI_STATUS TextScreen::MoveCursor(size_t column, size_t row) {
  if (column >= CurrentSize().columns || row >= CurrentSize().rows) return EFI_UNSUPPORTED;
  mode_.CursorColumn = static_cast<int32_t>(column);
  mode_.CursorRow = static_cast<int32_t>(row);
  return EFI_SUCCESS;
}

void TextScreen::Put(char16_t character) {
  const auto columns = static_cast<int32_t>(CurrentSize().columns);
  switch (character) {
    // These two switch the character width and take up no cell.
    case NARROW_CHAR:
    case WIDE_CHAR: return;
    // Keeps the column: only a carriage return goes back to column 0.
    case CHAR_LINEFEED: return LineFeed();
    case CHAR_CARRIAGE_RETURN: mode_.CursorColumn = 0; return;
    // Moves the cursor without erasing, and stops at column 0.
    case CHAR_BACKSPACE: mode_.CursorColumn = std::max(mode_.CursorColumn - 1, 0); return;
  }
  // Cells lie row by row: column 5 of row 2 on an 80-column screen is cell 165.
  cells_[static_cast<size_t>(mode_.CursorRow * columns + mode_.CursorColumn)] = {character, Blank().attribute};
  // Wraps as soon as the last column is filled, so a full row followed by "\r\n" leaves an empty
  // row below it.
  if (++mode_.CursorColumn < columns) return;
  mode_.CursorColumn = 0;
  LineFeed();
}

void TextScreen::LineFeed() {
  const auto [columns, rows] = CurrentSize();
  if (static_cast<size_t>(mode_.CursorRow) + 1 < rows) {
    ++mode_.CursorRow;
    return;
  }
  // On the last row the grid scrolls instead: the top row goes, a blank one joins at the bottom,
  // and the cursor stays where it is.
  cells_.erase(cells_.begin(), cells_.begin() + static_cast<ptrdiff_t>(columns));
  cells_.resize(columns * rows, Blank());
}

}  // namespace sim

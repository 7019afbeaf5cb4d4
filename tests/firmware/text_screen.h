// The console's text output: a grid of cells that a test can read.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/uefi/console.h"

namespace sim {

class TextScreen {
 public:
  struct Size {
    size_t columns;
    size_t rows;
  };
  struct Cell {
    char16_t character = u' ';
    uint8_t attribute = EFI_LIGHTGRAY;
  };
  struct Position {
    size_t column;
    size_t row;

    friend bool operator==(const Position&, const Position&) = default;
  };

  // Becomes the system table's ConOut, in mode 0. A mode of no size is one that the screen does not support.
  void Install(std::vector<Size> modes = {{80, 25}, {0, 0}, {100, 31}});

  Size CurrentSize() const { return modes_[static_cast<size_t>(mode_.Mode)]; }
  const Cell& At(size_t column, size_t row) const { return cells_.at(row * CurrentSize().columns + column); }
  std::u16string Row(size_t row) const;
  std::optional<Position> Find(std::u16string_view text) const;
  bool Shows(std::u16string_view text) const { return Find(text).has_value(); }
  // The whole screen in ASCII, for the message of a failed expectation.
  std::string Dump() const;

  // The argument of every OutputString so far.
  std::vector<std::u16string> output;
  // The display's resolution when a mode was last set: what a console on the display lays its rows out for.
  std::pair<uint32_t, uint32_t> laidOutFor{};

 private:
  EFI_STATUS QueryMode(size_t mode, size_t* columns, size_t* rows) const;
  EFI_STATUS SetMode(size_t mode);
  EFI_STATUS Clear();
  EFI_STATUS MoveCursor(size_t column, size_t row);
  void Put(char16_t character);
  void LineFeed();
  Cell Blank() const { return {u' ', static_cast<uint8_t>(mode_.Attribute)}; }

  std::vector<Size> modes_;
  std::vector<Cell> cells_;
  EFI_SIMPLE_TEXT_OUTPUT_MODE mode_{};
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL protocol_{};
};

TextScreen& Console();

}  // namespace sim

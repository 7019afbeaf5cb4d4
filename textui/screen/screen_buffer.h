// The text screen. Everything is drawn into an image in memory; whoever draws adds the rows to DirtyRows, and a flush
// sends the console only what has changed, because firmware consoles are slow.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/uefi/console.h"

inline constexpr uint8_t kGrayOnBlack = EFI_LIGHTGRAY | EFI_BACKGROUND_BLACK;
inline constexpr uint8_t kWhiteOnBlack = EFI_WHITE | EFI_BACKGROUND_BLACK;
inline constexpr uint8_t kWhiteOnBlue = EFI_WHITE | EFI_BACKGROUND_BLUE;
inline constexpr uint8_t kBlueOnGray = EFI_BLUE | EFI_BACKGROUND_LIGHTGRAY;
inline constexpr uint8_t kForegroundMask = 0x0F;
inline constexpr uint8_t kBackgroundMask = 0xF0;

struct TextLayout {
  size_t columns;
  size_t rows;

  bool operator==(const TextLayout&) const = default;
};
inline constexpr TextLayout kWideLayout{100, 31};
inline constexpr TextLayout kFallbackLayout{80, 24};

// A wide glyph lies in the first of its two cells. The character of the second is never shown.
struct ScreenCell {
  char16_t character = 0;
  uint8_t attribute = 0;

  bool operator==(const ScreenCell&) const = default;
};
inline constexpr ScreenCell kBlankCell{u' ', kGrayOnBlack};

// Rows of ScreenColumns cells. Smaller layouts use the front part.
using ScreenBuffer = std::array<ScreenCell, kWideLayout.columns * kWideLayout.rows>;
using SavedScreen = std::unique_ptr<ScreenBuffer>;

extern ScreenBuffer ActiveScreenBuffer;
// What the console shows as of the last flush.
extern ScreenBuffer ShadowScreenBuffer;

// Change them through SetTextLayout, which keeps them within the buffers.
inline size_t ScreenColumns = kWideLayout.columns;
inline size_t ScreenRows = kWideLayout.rows;
void SetTextLayout(TextLayout layout);

inline size_t CellIndex(size_t column, size_t row) { return row * ScreenColumns + column; }

struct RowRange {
  size_t first;
  size_t last;
};
inline std::optional<RowRange> DirtyRows;

void AddDirtyRow(size_t row);
void AddDirtyRows(size_t first, size_t last);
void AddAllDirtyRows();

// Starts afresh with a blank image, of which the console knows nothing.
void AllocateScreenBuffers();
void ClearScreenBuffer();
// For whoever changes the console behind the buffer's back: the next flush writes its rows in full.
void ForgetConsoleContents();

// Blanks the image and the console.
void ClearScreen();

void FlushScreenBuffer();

// Null when memory cannot hold the copy.
SavedScreen SaveScreenBuffer();
// Writes the whole screen again. Does nothing without a copy.
void RestoreScreenBuffer(SavedScreen copy);

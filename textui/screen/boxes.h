// Rectangles in the ActiveScreenBuffer.
#pragma once

#include <cstddef>
#include <cstdint>

// Never covers the last row or column of the screen.
void FillBox(size_t column, size_t row, size_t width, size_t height, uint8_t attribute);

// An outline in the colours that the cells already have.
void DrawBox(size_t column, size_t row, size_t width, size_t height);
// A line across such an outline, joined to both of its sides.
void DrawBoxSeparator(size_t column, size_t row, size_t width);

void DrawShadowBox(size_t column, size_t row, size_t width, size_t height, uint8_t attribute, bool outline,
                   bool shadow);

// Layout arithmetic that stops at zero.
constexpr size_t Remaining(size_t total, size_t used) { return total > used ? total - used : 0; }
constexpr size_t CenteredStart(size_t total, size_t size) { return Remaining(total, size) / 2; }

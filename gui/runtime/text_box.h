// Breaks a text into lines and draws them, with their colour escapes and a caret.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/canvas.h"

enum class LineMode : uint8_t { kCutAtWord, kWrapWords, kCutAtCharacter, kWrapCharacters };
enum class VerticalTextAlign : uint8_t { kTop, kCenter, kBottom };

// Whole pixels.
int32_t MeasureText(std::u16string_view text, const gfx::Paint& paint);
// The length of the text up to and including the glyph that reaches `width`.
size_t CountCharsInWidth(std::u16string_view text, const gfx::Paint& paint, float width);
// The length of the first line when the text is wrapped between words, and between the characters of scripts that
// have no blanks where the rules of line_breaks.h allow.
size_t CountLineChars(std::u16string_view text, const gfx::Paint& paint, float width);

class CTextBox {
 public:
  static constexpr size_t kMaxLines = 50;
  static constexpr float kCaretHeight = 16;

  struct Format {
    gfx::RectF box;
    LineMode mode = LineMode::kWrapWords;
    VerticalTextAlign verticalAlign = VerticalTextAlign::kTop;
    gfx::TextAlign horizontalAlign = gfx::TextAlign::kLeft;
    float anchorX = 0;  // where centred lines have their middle, and right-aligned ones their end
    float spacingFactor = 1;
    float spacingExtra = 4;
    std::optional<size_t> caret = {};
    bool usesColors = true;

    float LineHeight(const gfx::Paint& paint) const {
      return static_cast<float>(paint.textSize) * spacingFactor + spacingExtra;
    }
  };

  void SetText(std::u16string_view source);
  // Without its escapes.
  const std::u16string& GetText() const { return text_; }

  // The height of the lines at the width of the box.
  float GetBounds(const Format& format, const gfx::Paint& paint) const;
  void Draw(gfx::Canvas& canvas, const Format& format, gfx::Paint paint) const;
  static void DrawCaret(gfx::Canvas& canvas, gfx::PointF foot, const gfx::Paint& paint);

 private:
  struct ColorChange {
    size_t index;
    gfx::Color color;
  };

  size_t LineLength(size_t start, const Format& format, const gfx::Paint& paint) const;
  size_t CountLines(const Format& format, const gfx::Paint& paint) const;
  float BlockTop(const Format& format, const gfx::Paint& paint) const;
  void DrawLine(gfx::Canvas& canvas, size_t start, size_t end, gfx::PointF origin, bool usesColors,
                gfx::Paint& paint) const;

  std::u16string text_;
  std::vector<ColorChange> colors_;
};

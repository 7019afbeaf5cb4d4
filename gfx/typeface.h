// A TrueType font, with a cache of the glyphs that have been drawn from it.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "gfx/mask.h"
#include "gfx/paint.h"

struct FT_FaceRec_;

namespace gfx {

// Widths of text are 16.16 fixed-point pixels.
inline constexpr int kAdvanceFractionBits = 16;

// Punctuation that alphabetic text shares with Chinese, Japanese and Korean (curly quotes, dashes, the ellipsis) has
// full-width forms in a CJK face, which leave gaps between Latin, Cyrillic or Greek letters. A character marked with
// this bit is drawn from the typeface's Latin face instead; see MarkForm.
inline constexpr char32_t kLatinForm = 0x80000000;

// Relative to the baseline, with y growing downwards: the ascent is negative.
struct FontMetrics {
  float ascent = 0;
  float descent = 0;
  float leading = 0;
};

struct Glyph {
  int32_t advance = 0;
  // How far hinting moved the two side bearings, in 64ths of a pixel.
  int32_t leftDelta = 0;
  int32_t rightDelta = 0;
  Mask mask;  // relative to the pen
};

class Typeface {
 public:
  // Null when the bytes are not a scalable font.
  static std::unique_ptr<Typeface> FromMemory(std::vector<uint8_t> file);

  // The default typeface is asked for only once a paint without a typeface draws or measures text.
  static void SetDefaultSource(std::unique_ptr<Typeface> (*source)());
  static void ReleaseDefault();
  // The paint's typeface, else the default one, else one without glyphs.
  static Typeface& Of(const Paint& paint);

  ~Typeface();

  // Whether the face draws curly quotes full-width, as CJK faces do.
  bool HasFullWidthPunctuation() const;
  // Draws the characters marked kLatinForm; not owned. Without one the face draws them itself.
  void SetLatinFace(Typeface* face) { latinFace_ = face; }

  FontMetrics Metrics(int32_t size) const;
  // The reference is good until the next call.
  const Glyph& GetGlyph(char32_t character, int32_t size, const Blur& blur = {});
  // Unhinted and not cached, for text that is turned or scaled. The matrix's translation is ignored.
  Mask RenderTransformed(char32_t character, int32_t size, const Matrix& matrix);
  void PurgeGlyphCache();

 private:
  struct CachedGlyph {
    uint64_t key;
    std::unique_ptr<Glyph> glyph;
  };

  Typeface() = default;

  bool Load(char32_t character, int32_t size, int32_t flags);
  Glyph Render(char32_t character, int32_t size);

  std::vector<uint8_t> file_;
  FT_FaceRec_* face_ = nullptr;
  Typeface* latinFace_ = nullptr;
  int32_t selectedSize_ = 0;
  std::vector<CachedGlyph> cache_;  // ordered by key
};

// Takes one character off the front of a text that is not empty, joining a surrogate pair.
char32_t TakeCodePoint(std::u16string_view& text);
// The character that begins at `text[at]`, marked kLatinForm when it is such punctuation and the nearest character on
// neither side of it is Chinese, Japanese or Korean.
char32_t MarkForm(char32_t character, std::u16string_view text, size_t at);

// Walks along a text, summing the advances of its glyphs and making up for what hinting did to their spacing.
class Pen {
 public:
  explicit Pen(const Paint& paint) : typeface_(Typeface::Of(paint)), size_(paint.textSize) {}

  // Returns where the character's glyph begins.
  int64_t Advance(char32_t character);
  int64_t Position() const { return position_; }

 private:
  Typeface& typeface_;
  int32_t size_;
  int32_t previousRightDelta_ = 0;
  int64_t position_ = 0;
};

int64_t TextAdvance(std::u16string_view text, const Paint& paint);

}  // namespace gfx

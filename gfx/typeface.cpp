#include "gfx/typeface.h"

#include <cstring>
#include <utility>

#include "gfx/blur.h"
#include "gfx/freetype.h"

namespace gfx {
namespace {

constexpr int32_t kMaxTextSize = 512;
constexpr int32_t kMaxBlurRadius = 255;
// Far more than any page shows; it bounds the memory that a long session in many languages can take.
constexpr size_t kMaxCachedGlyphs = 16384;
constexpr int32_t kFixedOne = 1 << kAdvanceFractionBits;

std::unique_ptr<Typeface> (*defaultSource)() = nullptr;
Typeface* defaultTypeface = nullptr;

// General punctuation, where CJK faces have their full-width quotes, dashes and ellipsis.
bool IsSharedPunctuation(char32_t character) {
  return (character >= 0x2010 && character <= 0x2027) || (character >= 0x2030 && character <= 0x205E);
}

// Scripts whose faces set punctuation full-width: CJK symbols, kana, ideographs, Hangul and the full-width forms. Of
// the characters beyond the Basic Multilingual Plane, the ideographs of planes 2 and 3 are told by their high
// surrogate.
bool IsCjk(char16_t unit) {
  return (unit >= 0x1100 && unit <= 0x11FF) || (unit >= 0x2E80 && unit <= 0xA4CF) ||
         (unit >= 0xA960 && unit <= 0xA97F) || (unit >= 0xAC00 && unit <= 0xD7FF) ||
         (unit >= 0xD840 && unit <= 0xD8BF) || (unit >= 0xF900 && unit <= 0xFAFF) ||
         (unit >= 0xFE30 && unit <= 0xFE4F) || (unit >= 0xFF00 && unit <= 0xFFEF);
}

// Whether the nearest character in that direction that is neither a blank nor such punctuation is a CJK one.
bool CjkNextTo(std::u16string_view text, ptrdiff_t at, ptrdiff_t step) {
  constexpr int kReach = 8;
  const auto size = static_cast<ptrdiff_t>(text.size());
  for (int taken = 0; taken < kReach && at >= 0 && at < size; ++taken, at += step) {
    const char16_t unit = text[static_cast<size_t>(at)];
    constexpr char16_t kLowSurrogates = 0xDC00, kLastLowSurrogate = 0xDFFF;
    if (unit <= u' ' || IsSharedPunctuation(unit) || (unit >= kLowSurrogates && unit <= kLastLowSurrogate)) continue;
    return IsCjk(unit);
  }
  return false;
}

Mask MaskOf(const FT_GlyphSlotRec& slot) {
  const FT_Bitmap& bitmap = slot.bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.pitch < 0) return {};
  Mask mask(Rect::FromSize(slot.bitmap_left, -slot.bitmap_top, static_cast<int32_t>(bitmap.width),
                           static_cast<int32_t>(bitmap.rows)));
  const Rect& bounds = mask.Bounds();
  for (int32_t row = 0; row < bounds.Height(); ++row) {
    std::memcpy(mask.At(bounds.left, bounds.top + row), bitmap.buffer + ptrdiff_t{row} * bitmap.pitch, bitmap.width);
  }
  return mask;
}

}  // namespace

std::unique_ptr<Typeface> Typeface::FromMemory(std::vector<uint8_t> file) {
  std::unique_ptr<Typeface> typeface(new Typeface);
  typeface->file_ = std::move(file);
  if (FT_New_Memory_Face(FreeType(), typeface->file_.data(), static_cast<FT_Long>(typeface->file_.size()), 0,
                         &typeface->face_) != 0) {
    return nullptr;
  }
  if (!FT_IS_SCALABLE(typeface->face_) || typeface->face_->units_per_EM == 0) return nullptr;
  return typeface;
}

void Typeface::SetDefaultSource(std::unique_ptr<Typeface> (*source)()) {
  ReleaseDefault();
  defaultSource = source;
}

void Typeface::ReleaseDefault() { delete std::exchange(defaultTypeface, nullptr); }

Typeface& Typeface::Of(const Paint& paint) {
  if (paint.typeface) return *paint.typeface;
  if (!defaultTypeface && defaultSource) defaultTypeface = defaultSource().release();
  if (!defaultTypeface) defaultTypeface = new Typeface;
  return *defaultTypeface;
}

Typeface::~Typeface() {
  if (face_) FT_Done_Face(face_);
}

bool Typeface::HasFullWidthPunctuation() const {
  constexpr FT_ULong kRightQuote = 0x2019;
  if (!face_ || FT_Load_Char(face_, kRightQuote, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return false;
  return face_->glyph->metrics.horiAdvance * 4 >= face_->units_per_EM * 3;
}

FontMetrics Typeface::Metrics(int32_t size) const {
  if (!face_) return {};
  const float scale = static_cast<float>(size) / face_->units_per_EM;
  const int gap = std::max(face_->height - (face_->ascender - face_->descender), 0);
  return {-face_->ascender * scale, -face_->descender * scale, gap * scale};
}

const Glyph& Typeface::GetGlyph(char32_t character, int32_t size, const Blur& blur) {
  if (character & kLatinForm) {
    character &= ~kLatinForm;
    if (latinFace_) return latinFace_->GetGlyph(character, size, blur);
  }
  size = std::clamp(size, 1, kMaxTextSize);
  const Blur bounded{std::clamp(blur.radius, 0, kMaxBlurRadius), blur.style};
  const uint64_t key =
      uint64_t(bounded.style) << 56 | uint64_t(bounded.radius) << 48 | uint64_t(size) << 32 | character;
  const auto find = [&] { return std::ranges::lower_bound(cache_, key, {}, &CachedGlyph::key); };
  if (const auto found = find(); found != cache_.end() && found->key == key) return *found->glyph;

  auto glyph = std::make_unique<Glyph>(bounded.radius > 0 ? GetGlyph(character, size) : Render(character, size));
  if (bounded.radius > 0) glyph->mask = BlurMask(glyph->mask, bounded);
  if (cache_.size() >= kMaxCachedGlyphs) PurgeGlyphCache();
  return *cache_.insert(find(), {key, std::move(glyph)})->glyph;
}

Mask Typeface::RenderTransformed(char32_t character, int32_t size, const Matrix& matrix) {
  if (character & kLatinForm) {
    character &= ~kLatinForm;
    if (latinFace_) return latinFace_->RenderTransformed(character, size, matrix);
  }
  if (!face_) return {};
  // FreeType's y axis points up.
  const auto fixed = [](float factor) { return RoundToPixel(factor * kFixedOne); };
  FT_Matrix transform = {fixed(matrix.xx), -fixed(matrix.xy), -fixed(matrix.yx), fixed(matrix.yy)};
  FT_Set_Transform(face_, &transform, nullptr);
  const bool loaded = Load(character, std::clamp(size, 1, kMaxTextSize), FT_LOAD_NO_HINTING);
  FT_Set_Transform(face_, nullptr, nullptr);
  return loaded ? MaskOf(*face_->glyph) : Mask();
}

void Typeface::PurgeGlyphCache() { cache_.clear(); }

bool Typeface::Load(char32_t character, int32_t size, int32_t flags) {
  if (size != selectedSize_ && FT_Set_Pixel_Sizes(face_, 0, size) != 0) return false;
  selectedSize_ = size;
  return FT_Load_Char(face_, character, flags | FT_LOAD_RENDER | FT_LOAD_NO_BITMAP) == 0;
}

Glyph Typeface::Render(char32_t character, int32_t size) {
  if (!face_ || !Load(character, size, FT_LOAD_TARGET_LIGHT)) return {};
  const FT_GlyphSlotRec& slot = *face_->glyph;
  const auto advance = static_cast<int32_t>(std::clamp<FT_Pos>(slot.advance.x, 0, INT16_MAX * kSubpixels));
  return {advance * (kFixedOne / kSubpixels), static_cast<int32_t>(slot.lsb_delta),
          static_cast<int32_t>(slot.rsb_delta), MaskOf(slot)};
}

char32_t TakeCodePoint(std::u16string_view& text) {
  constexpr char16_t kHighSurrogates = 0xD800, kLowSurrogates = 0xDC00, kSurrogateMask = 0xFC00;
  const char16_t first = text.front();
  text.remove_prefix(1);
  if ((first & kSurrogateMask) != kHighSurrogates || text.empty() ||
      (text.front() & kSurrogateMask) != kLowSurrogates) {
    return first;
  }
  const char16_t second = text.front();
  text.remove_prefix(1);
  return 0x10000 + ((first - kHighSurrogates) << 10) + (second - kLowSurrogates);
}

char32_t MarkForm(char32_t character, std::u16string_view text, size_t at) {
  if (!IsSharedPunctuation(character)) return character;
  const auto place = static_cast<ptrdiff_t>(at);
  const bool cjk = CjkNextTo(text, place - 1, -1) || CjkNextTo(text, place + 1, 1);
  return cjk ? character : character | kLatinForm;
}

int64_t Pen::Advance(char32_t character) {
  const Glyph& glyph = typeface_.GetGlyph(character, size_);
  const int64_t correction = (int64_t{glyph.leftDelta} - previousRightDelta_ + kSubpixels / 2) >> 6;
  const int64_t start = position_ + correction * kFixedOne;
  position_ = start + glyph.advance;
  previousRightDelta_ = glyph.rightDelta;
  return start;
}

int64_t TextAdvance(std::u16string_view text, const Paint& paint) {
  Pen pen(paint);
  for (std::u16string_view rest = text; !rest.empty();) {
    const size_t at = text.size() - rest.size();
    pen.Advance(MarkForm(TakeCodePoint(rest), text, at));
  }
  return pen.Position();
}

}  // namespace gfx

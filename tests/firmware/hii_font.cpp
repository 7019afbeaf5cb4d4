// The system font and the image store. A glyph is a solid block, which shows where and in what colour text was drawn.

#include "platform/base/pool.h"
#include "platform/base/protocol.h"
#include "platform/uefi/console.h"
#include "tests/firmware/firmware.h"
#include "tests/firmware/hii_database.h"
#include "tests/firmware/services.h"

namespace sim {
namespace {

using Pixel = EFI_GRAPHICS_OUTPUT_BLT_PIXEL;

// Used when the caller passes no font information or asks for the system colour.
constexpr Pixel kSystemForeground{0x98, 0x98, 0x98, 0};

// Both ends of a range are included. The list starts empty, so characters are narrow until
// AddWideGlyphs is called.
struct Font {
  std::vector<std::pair<char16_t, char16_t>> wideRanges;
};

bool IsWide(char16_t character) {
  return std::ranges::any_of(Immortal<Font>().wideRanges,
                             [&](const auto& range) { return character >= range.first && character <= range.second; });
}

// Narrow glyphs cover space to 0xFF and the block from arrows to ◄. A line feed, for one, has
// none.
bool HasGlyph(char16_t character) {
  return IsWide(character) || (character >= u' ' && character <= 0xFF) || (character >= u'←' && character <= u'◄');
}

size_t WidthOf(char16_t character) { return IsWide(character) ? 2 * EFI_GLYPH_WIDTH : EFI_GLYPH_WIDTH; }

// The image and its bitmap are two separate pool allocations, both handed to the caller. The
// zeroed pixels make it start out black.
EFI_IMAGE_OUTPUT* NewImage(size_t width, size_t height) {
  auto* bitmap = static_cast<Pixel*>(PoolAllocZeroed(width * height * sizeof(Pixel)));
  const EFI_IMAGE_OUTPUT image{static_cast<uint16_t>(width), static_cast<uint16_t>(height), {bitmap}};
  return static_cast<EFI_IMAGE_OUTPUT*>(PoolCopy(BytesOf(image)));
}

// A cell that does not fit completely is left out, not cut. In an image 800 wide, a narrow cell of
// 8 fits at x = 792 but a wide one of 16 does not.
void FillCell(EFI_IMAGE_OUTPUT& image, bool isScreen, size_t x, size_t y, size_t width, Pixel color) {
  if (!RangeFits(x, width, image.Width) || !RangeFits(y, EFI_GLYPH_HEIGHT, image.Height)) return;
  // `isScreen` selects the union member, so it must match what the image really holds.
  if (isScreen) {
    image.Image.Screen->Blt(image.Image.Screen, &color, EfiBltVideoFill, 0, 0, x, y, width, EFI_GLYPH_HEIGHT, 0);
    return;
  }
  for (size_t row = y; row < y + EFI_GLYPH_HEIGHT; ++row)
    std::fill_n(image.Image.Bitmap + row * image.Width + x, width, color);
}

// Draws one line; it neither wraps nor breaks.
EFI_STATUS StringToImage(EFI_HII_FONT_PROTOCOL::Self, uint32_t flags, const char16_t* text,
                         const EFI_FONT_DISPLAY_INFO* font, EFI_IMAGE_OUTPUT** image, size_t x, size_t y,
                         EFI_HII_ROW_INFO** rows, size_t* rowCount, size_t*) {
  // Drawing to the screen or clipping needs an existing image; otherwise a null `*image` asks for
  // a new one.
  if (!text || !image || (!*image && (flags & (EFI_HII_DIRECT_TO_SCREEN | EFI_HII_OUT_FLAG_CLIP))))
    return EFI_INVALID_PARAMETER;
  if (!*image) *image = NewImage(800, 600);
  const bool isScreen = flags & EFI_HII_DIRECT_TO_SCREEN;
  const bool ownForeground = font && !(font->FontInfoMask & EFI_FONT_INFO_SYS_FORE_COLOR);
  const bool ownBackground = font && !(font->FontInfoMask & EFI_FONT_INFO_SYS_BACK_COLOR);
  const std::u16string_view line(text);
  size_t width = 0;
  for (const char16_t character : line) {
    // These two codes take up no cell.
    if (character == NARROW_CHAR || character == WIDE_CHAR) continue;
    // Without the flag, a character that has no glyph is still drawn as a narrow block.
    if (!HasGlyph(character) && (flags & EFI_HII_IGNORE_IF_NO_GLYPH)) continue;
    // A glyph fills its whole cell with the foreground, so the background colour shows only in
    // spaces. The transparent flag leaves the pixels under a space alone.
    if (character != u' ') {
      FillCell(**image, isScreen, x + width, y, WidthOf(character),
               ownForeground ? font->ForegroundColor : kSystemForeground);
    } else if (!(flags & EFI_HII_OUT_FLAG_TRANSPARENT)) {
      FillCell(**image, isScreen, x + width, y, WidthOf(character), ownBackground ? font->BackgroundColor : Pixel{});
    }
    // Advances even when FillCell drew nothing, so the reported width is that of the full line.
    width += WidthOf(character);
  }
  // The end index is inclusive: "Hi" gives 0 to 1 and a width of 16. The row is a pool allocation
  // for the caller.
  if (rows)
    *rows = static_cast<EFI_HII_ROW_INFO*>(
        PoolCopy(BytesOf(EFI_HII_ROW_INFO{0, line.size() - 1, EFI_GLYPH_HEIGHT, width, 0})));
  if (rowCount) *rowCount = 1;
  return EFI_SUCCESS;
}

EFI_STATUS GetGlyph(EFI_HII_FONT_PROTOCOL::Self, char16_t character, const EFI_FONT_DISPLAY_INFO*,
                    EFI_IMAGE_OUTPUT** image, size_t* baseline) {
  // `*image` must be null on entry, since a new image is always made here.
  if (!image || *image) return EFI_INVALID_PARAMETER;
  if (!HasGlyph(character)) return EFI_WARN_UNKNOWN_GLYPH;
  *image = NewImage(WidthOf(character), EFI_GLYPH_HEIGHT);
  if (character != u' ') FillCell(**image, false, 0, 0, WidthOf(character), kSystemForeground);
  if (baseline) *baseline = 0;
  return EFI_SUCCESS;
}

}  // namespace

void AddWideGlyphs(char16_t first, char16_t last) { Immortal<Font>().wideRanges.emplace_back(first, last); }

// The image store holds nothing: adding an image fails with EFI_OUT_OF_RESOURCES and getting one
// with EFI_NOT_FOUND.
void InstallHiiFont() {
  static constexpr EFI_HII_FONT_PROTOCOL kFont{StringToImage, nullptr, GetGlyph, nullptr};
  static constexpr EFI_HII_IMAGE_PROTOCOL kImages{
      [](auto, EFI_HII_HANDLE, EFI_IMAGE_ID*, const EFI_IMAGE_INPUT*) { return EFI_OUT_OF_RESOURCES; },
      [](auto, EFI_HII_HANDLE, EFI_IMAGE_ID, EFI_IMAGE_INPUT*) { return EFI_NOT_FOUND; }, nullptr, nullptr, nullptr};
  InstallProtocol(&kFont);
  InstallProtocol(&kImages);
}

}  // namespace sim

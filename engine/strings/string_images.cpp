#include "engine/strings/string_images.h"

#include <algorithm>

#include "engine/strings/hii_strings.h"
#include "platform/base/pool.h"
#include "platform/base/status.h"

namespace {

using Pixel = EFI_GRAPHICS_OUTPUT_BLT_PIXEL;

// In pixels, by UTF-16 code unit; 0 while unknown.
std::vector<uint8_t> glyphWidths;

// An image that the font protocol allocated.
struct FontImage {
  EFI_IMAGE_OUTPUT* image = nullptr;

  ~FontImage() {
    if (!image) return;
    if (image->Image.Bitmap) gBS->FreePool(image->Image.Bitmap);
    gBS->FreePool(image);
  }
};

std::optional<uint8_t> GlyphWidth(char16_t character) {
  if (glyphWidths[character]) return glyphWidths[character];
  FontImage glyph;
  const EFI_STATUS status = HiiFont->GetGlyph(HiiFont, character, nullptr, &glyph.image, nullptr);
  if (status != EFI_SUCCESS && status != EFI_WARN_UNKNOWN_GLYPH) return std::nullopt;
  if (!glyph.image) return character == u' ' ? 0 : GlyphWidth(u' ');
  return glyphWidths[character] = static_cast<uint8_t>(glyph.image->Width);
}

}  // namespace

size_t GetStringDisplayWidth(std::u16string_view text) {
  if (EFI_ERROR(LocateHiiProtocols())) return 0;
  glyphWidths.resize(size_t{UINT16_MAX} + 1);
  size_t pixels = 0;
  // A character that the font refuses still takes its cell on the screen.
  for (char16_t character : text) pixels += GlyphWidth(character).value_or(EFI_GLYPH_WIDTH);
  return pixels / EFI_GLYPH_WIDTH * kColumnDisplayWidth;
}

void FreeGlyphWidthCache() { glyphWidths = std::vector<uint8_t>(); }

size_t GetHiiStringColumns(EFI_HII_HANDLE handle, uint16_t token) {
  return GetStringDisplayWidth(LoadHiiString(handle, token)) / kColumnDisplayWidth;
}

size_t GetHiiStringMaxLineColumns(EFI_HII_HANDLE handle, uint16_t token) {
  constexpr std::u16string_view kLineBreak = u"\r\n";
  const std::u16string text = LoadHiiString(handle, token);
  size_t widest = 0;
  for (std::u16string_view rest = text; !rest.empty();) {
    const std::u16string_view line = rest.substr(0, rest.find(kLineBreak));
    widest = std::max(widest, GetStringDisplayWidth(line));
    rest.remove_prefix(std::min(rest.size(), line.size() + kLineBreak.size()));
  }
  return widest / kColumnDisplayWidth;
}

EFI_STATUS RenderStringToBitmap(std::u16string_view text, Pixel foreground, Pixel background, StringBitmap& bitmap) {
  RETURN_IF_ERROR(LocateHiiProtocols());
  const std::u16string terminated(text);
  const EFI_FONT_DISPLAY_INFO font{foreground, background};
  PoolPtr<EFI_HII_ROW_INFO> rows;
  size_t rowCount = 0;
  const auto draw = [&](EFI_IMAGE_OUTPUT** image) {
    return HiiFont->StringToImage(HiiFont, EFI_HII_OUT_FLAG_WRAP, terminated.c_str(), &font, image, 0, 0, rows.Out(),
                                  &rowCount, nullptr);
  };

  // The first pass only measures: the protocol's own image is as large as a screen.
  FontImage measured;
  RETURN_IF_ERROR(draw(&measured.image));
  if (!rows || rowCount == 0 || rows->LineWidth == 0) return EFI_NOT_FOUND;

  StringBitmap line{rows->LineWidth, rows->LineHeight, std::vector<Pixel>(rows->LineWidth * rows->LineHeight)};
  EFI_IMAGE_OUTPUT target{static_cast<uint16_t>(line.width), static_cast<uint16_t>(line.height), {line.pixels.data()}};
  EFI_IMAGE_OUTPUT* image = &target;
  RETURN_IF_ERROR(draw(&image));
  bitmap = std::move(line);
  return EFI_SUCCESS;
}

void ScaleBitmapBilinear(std::span<const Pixel> source, size_t sourceWidth, size_t sourceHeight,
                         std::span<Pixel> target, size_t targetWidth, size_t targetHeight) {
  constexpr int kOne = 256;  // positions are in 8.8 fixed point
  if (targetWidth == 0 || targetHeight == 0 || sourceWidth == 0 || sourceHeight == 0) return;
  if (source.size() < sourceWidth * sourceHeight || target.size() < targetWidth * targetHeight) return;

  const size_t stepX = sourceWidth * kOne / targetWidth;
  const size_t stepY = sourceHeight * kOne / targetHeight;
  for (size_t row = 0; row < targetHeight; ++row) {
    const size_t y = row * stepY / kOne;
    const int fractionY = static_cast<int>(row * stepY % kOne);
    const Pixel* upper = &source[y * sourceWidth];
    const Pixel* lower = &source[std::min(y + 1, sourceHeight - 1) * sourceWidth];
    for (size_t column = 0; column < targetWidth; ++column) {
      const size_t left = column * stepX / kOne;
      const size_t right = std::min(left + 1, sourceWidth - 1);
      const int fractionX = static_cast<int>(column * stepX % kOne);
      for (uint8_t Pixel::*channel : {&Pixel::Blue, &Pixel::Green, &Pixel::Red}) {
        const auto across = [&](const Pixel* line) {
          return line[left].*channel * kOne + fractionX * (line[right].*channel - line[left].*channel);
        };
        const int top = across(upper);
        const int blended = top * kOne + (across(lower) - top) * fractionY;
        target[row * targetWidth + column].*channel = static_cast<uint8_t>(blended / (kOne * kOne));
      }
    }
  }
}

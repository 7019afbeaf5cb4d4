/*
 * Checks drawing by its coverage: each fixture test paints on a 6 by 5 bitmap and compares the
 * alpha of its pixels, written as rows of characters, with the expected picture. Where colour
 * matters, single pixels are compared as well. Blending and the box blur are checked by
 * recomputing their results with plain arithmetic.
 */
#include "gfx/canvas.h"

#include <gtest/gtest.h>

#include <random>

#include "gfx/blur.h"

namespace gfx {
namespace {

constexpr Color kRed = 0xFFFF0000;

class CanvasTest : public testing::Test {
 protected:
  // A row to a line: '#' is opaque, '+' translucent.
  std::string Art() const {
    std::string art;
    for (int32_t y = 0; y < bitmap_.Height(); ++y) {
      for (int32_t x = 0; x < bitmap_.Width(); ++x) {
        const uint32_t alpha = AlphaOf(bitmap_.Row(y)[x]);
        art += alpha == 0 ? '.' : alpha == kOpaque ? '#' : '+';
      }
      if (y + 1 < bitmap_.Height()) art += ' ';
    }
    return art;
  }

  Bitmap bitmap_ = *Bitmap::Create(6, 5);
  Canvas canvas_{bitmap_};
};

TEST(Blending, IsExactlyRoundedAndKeepsOpaquePixelsOpaque) {
  for (uint32_t value = 0; value <= 255; ++value) {
    for (uint32_t factor = 0; factor <= 255; ++factor) {
      // This is value * factor / 255 rounded to nearest: 1 * 127 gives 509 / 510 = 0, and 1 * 128
      // gives 511 / 510 = 1.
      const uint32_t expected = (2 * value * factor + 255) / 510;
      ASSERT_EQ(ScalePixel(Argb(value, 0, value, value), factor), Argb(expected, 0, expected, expected));
      ASSERT_EQ(BlendOver(Premultiply(WithAlpha(kWhite, factor)), kWhite), kWhite);
    }
  }
}

TEST_F(CanvasTest, ClipsNarrowEachOtherUntilRestored) {
  const PointF triangle[] = {{0, 0}, {6, 0}, {0, 5}};
  canvas_.Save();
  canvas_.ClipRect({1, 0, 6, 5});
  // The slanted edge passes x = 5.4 at the centre of row 0, so columns 1 to 4 survive both clips.
  canvas_.ClipPolygon(triangle);
  canvas_.Fill({});
  canvas_.Restore();
  // Paints the last pixel only if Restore lifted both clips.
  canvas_.DrawRect({5, 4, 9, 9}, {});
  EXPECT_EQ(Art(), ".####. .###.. .##... .#.... .....#");
}

TEST_F(CanvasTest, AStrokeStraddlesTheOutlineAndLeavesTheInside) {
  // With its centre line on half coordinates, a stroke of width 1 fills whole pixels, so no '+'
  // appears.
  canvas_.DrawRect({0.5, 0.5, 4.5, 3.5}, {.antiAlias = true, .style = PaintStyle::kStroke, .strokeWidth = 1});
  EXPECT_EQ(Art(), "#####. #...#. #...#. #####. ......");
}

TEST_F(CanvasTest, RoundCornersAreSmoothed) {
  canvas_.DrawRoundRect({0, 0, 6, 5}, 1, {.antiAlias = true});
  EXPECT_EQ(Art(), "+####+ ###### ###### ###### +####+");
}

TEST_F(CanvasTest, ATranslucentPolylineTouchesEachPixelOnce) {
  const PointF points[] = {{0, 4}, {3, 1}, {9, 1}};
  canvas_.DrawPolyline(points, {.color = 0x80000000});
  EXPECT_EQ(Art(), "...... ...+++ ..+... .+.... +.....");
  // The joint belongs to both segments; painted twice, its alpha would rise above 0x80.
  EXPECT_EQ(bitmap_.Row(1)[3], 0x80000000);
}

TEST_F(CanvasTest, AnOuterBlurLeavesTheShapeItselfEmpty) {
  canvas_.DrawRect({2, 2, 4, 4}, {.blur = {1, BlurStyle::kOuter}});
  EXPECT_EQ(Art(), "...... .++++. .+..+. .+..+. .++++.");
}

TEST_F(CanvasTest, BitmapsAreTurnedStretchedAndFiltered) {
  const Bitmap bar = *Bitmap::Create(3, 1, kRed);
  canvas_.Save();
  canvas_.Rotate(90, {1, 0});
  canvas_.DrawBitmap(bar, {1, 0});
  canvas_.Restore();
  // Rows give red, green, blue and alpha: green becomes the constant 16, blue takes the old red,
  // alpha stays.
  const ColorMatrix redToBlue = {0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0};
  canvas_.DrawBitmapRect(bar, {2, 3, 9, 9}, {.colorMatrix = &redToBlue});
  EXPECT_EQ(Art(), "#..... #..... #..... ..#### ..####");
  EXPECT_EQ(bitmap_.Row(2)[0], kRed);
  EXPECT_EQ(bitmap_.Row(4)[5], 0xFF0010FF);
}

TEST(BoxBlur, MatchesThePlainAverageWithRepeatedEdges) {
  // The radius exceeds the height, so at every row the window of 21 overhangs both the top and the
  // bottom.
  constexpr int kWidth = 25, kHeight = 7, kRadius = 10;
  Bitmap bitmap = *Bitmap::Create(kWidth, kHeight);
  std::ranges::generate(bitmap.Pixels(), std::mt19937(1));
  const auto average = [](int center, int limit, const auto& valueAt) {
    uint32_t sum = 0;
    for (int i = center - kRadius; i <= center + kRadius; ++i) sum += valueAt(std::clamp(i, 0, limit - 1));
    return sum / (2 * kRadius + 1);
  };
  std::vector<Pixel> expected;
  for (int i = 0; i < kWidth * kHeight; ++i) {
    const auto channel = [&](auto of) {
      // Each average rounds down, so the order matters: along the rows first, then down the
      // columns.
      return average(i / kWidth, kHeight,
                     [&](int y) { return average(i % kWidth, kWidth, [&](int x) { return of(bitmap.Row(y)[x]); }); });
    };
    expected.push_back(Rgb(channel(RedOf), channel(GreenOf), channel(BlueOf)));
  }
  BoxBlurArgb(bitmap, kRadius);
  EXPECT_TRUE(std::ranges::equal(bitmap.Pixels(), expected));
}

}  // namespace
}  // namespace gfx

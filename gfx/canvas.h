// Draws shapes, bitmaps and text into a bitmap, through a transform and a clip.
#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"
#include "gfx/mask.h"
#include "gfx/paint.h"

namespace gfx {

class Path;
class SpanBlitter;

class Canvas {
 public:
  explicit Canvas(Bitmap& target);
  virtual ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Save and Restore keep the transform and the clip.
  void Save();
  void Restore();

  void Concat(const Matrix& matrix) { state_.matrix = state_.matrix * matrix; }
  void Translate(float dx, float dy) { Concat(Matrix::Translation(dx, dy)); }
  void Scale(float x, float y) { Concat(Matrix::Scaling(x, y)); }
  void Rotate(float degrees, PointF pivot) { Concat(Matrix::Rotation(degrees, pivot)); }

  // Both narrow the clip that there is.
  void ClipRect(const RectF& rect);
  void ClipPolygon(std::span<const PointF> corners);

  // Covers everything inside the clip.
  void Fill(const Paint& paint);
  void DrawRect(const RectF& rect, const Paint& paint) { DrawRoundRect(rect, 0, paint); }
  // A radius that is not positive gives square corners.
  void DrawRoundRect(const RectF& rect, float radius, const Paint& paint);
  // Lines are stroked whatever the paint's style, and end square at their end points.
  void DrawLine(PointF from, PointF to, const Paint& paint);
  void DrawPolyline(std::span<const PointF> points, const Paint& paint);

  void DrawBitmap(const Bitmap& bitmap, PointF position, const Paint& paint = {});
  void DrawBitmapRect(const Bitmap& bitmap, const RectF& destination, const Paint& paint = {});
  void DrawBitmapRect(const Bitmap& bitmap, const Rect& source, const RectF& destination, const Paint& paint = {});

  // `origin` lies on the baseline. The 8-bit form takes Latin-1.
  void DrawText(std::u16string_view text, PointF origin, const Paint& paint);
  void DrawText(std::string_view text, PointF origin, const Paint& paint);
  // One character of a text, marked as MarkForm marks it there; left-aligned.
  void DrawCharacter(char32_t character, PointF origin, const Paint& paint);

 protected:
  // For a canvas whose pixels come into being with the first drawing; it overrides BeginDrawing.
  Canvas(int32_t width, int32_t height);

  // Told of every area before it is drawn into; `covers` says that all of it becomes opaque. Returns the bitmap to
  // draw into, or null to skip the drawing.
  virtual Bitmap* BeginDrawing(const Rect& area, bool covers);

 private:
  struct State {
    Matrix matrix;
    Rect clip;
    const Mask* clipMask = nullptr;  // one of clipMasks_, when the clip is not a rectangle
    size_t clipMaskCount = 0;
  };

  std::optional<SpanBlitter> BlitterFor(const Rect& area, const Paint& paint, bool fillsArea = false);
  void FillDeviceRect(const Rect& rect, const Paint& paint);
  void FillDevicePath(const Path& path, const Paint& paint);
  void DrawMask(const Mask& mask, Point offset, const Paint& paint);
  // `along` is where the pen put the glyph, from `origin`.
  void DrawGlyph(char32_t character, PointF origin, int64_t along, const Paint& paint);
  void DrawTransformedBitmap(const Bitmap& bitmap, const Rect& source, const Matrix& toDevice, const Paint& paint);
  void DrawHardHairline(PointF from, PointF to, const Paint& paint);

  Bitmap* target_ = nullptr;
  State state_;
  std::vector<State> saved_;
  std::vector<std::unique_ptr<Mask>> clipMasks_;
};

}  // namespace gfx

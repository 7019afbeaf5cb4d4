#include "gui/runtime/scene.h"

#include <algorithm>

#include "gfx/blur.h"
#include "gui/runtime/compositor.h"
#include "gui/runtime/layer_surface.h"

namespace {

constexpr int32_t kBackdropBlurRadius = 10;
// Testing against every small opaque layer would cost more than the drawing that it saves.
constexpr int32_t kMinOccluderPixels = 64 * 64;

// With a pixel to spare for the smoothed edges.
gfx::Rect TurnedBounds(const gfx::Matrix& matrix, const gfx::Rect& rect) {
  return rect.IsEmpty() ? rect : matrix.MapBounds(rect).RoundedOut().Grown(1);
}

gfx::Rect Transformed(const gfx::Matrix& matrix, const gfx::Rect& rect) {
  return matrix.IsTranslation() ? rect : TurnedBounds(matrix, rect);
}

// An element turns its content first and clips it afterwards.
gfx::Rect TurnAndClip(const CElement& element, gfx::Rect extent) {
  if (element.GetRotation() != 0) extent = TurnedBounds(element.GetRotationMatrix(), extent);
  return element.GetClipChildren() ? extent.Intersected(element.GetScreenRect()) : extent;
}

gfx::Rect UsedArea(const CElement& element) {
  const CLayerSurface* surface = element.GetLayerSurface();
  return surface ? surface->UsedArea().Moved(element.GetScreenX(), element.GetScreenY()) : gfx::Rect{};
}

gfx::Rect OwnArea(const CElement& element) {
  const gfx::Rect whole = element.GetScreenRect();
  if (element.HasShadow()) return whole.United(whole.Grown(element.GetShadowSize()));
  return element.HasBlurredBackdrop() || element.IsCached() ? whole : UsedArea(element);
}

}  // namespace

gfx::Rect Scene::LayerExtent(const CElement& element) { return TurnAndClip(element, OwnArea(element)); }

gfx::Rect Scene::SubtreeExtent(const CElement& element) {
  if (!element.IsVisible()) return {};
  gfx::Rect extent = OwnArea(element);
  for (const CElement* child : element.Children()) extent = extent.United(SubtreeExtent(*child));
  return TurnAndClip(element, extent);
}

gfx::Rect Scene::ToScreen(const CElement& element, gfx::Rect extent) {
  const CElement* top = &element;
  for (; top->GetParent() && !extent.IsEmpty(); top = top->GetParent()) {
    const CElement& ancestor = *top->GetParent();
    if (!ancestor.IsVisible()) return {};
    // A cache is sampled as a whole, so under a rotation a change in it reaches one pixel further.
    extent = TurnAndClip(ancestor, ancestor.IsCached() ? extent.Grown(1) : extent);
  }
  return top == GetCompositor().GetScreenElement() ? extent : gfx::Rect{};
}

bool Scene::LeavesOut(const CElement& element) {
  const CElement* top = &element;
  while (top->GetParent() && !top->GetParent()->IsCached()) top = top->GetParent();
  const CElement* cacheOwner = top->GetParent();
  if (!cacheOwner && top != GetCompositor().GetScreenElement()) return true;
  return !PlaceUnder(element, cacheOwner, (cacheOwner ? *cacheOwner : *top).GetScreenRect());
}

std::optional<Scene::Placement> Scene::Place(const CElement& element, gfx::Matrix matrix, gfx::Rect clip,
                                             const gfx::Rect& bounds) {
  if (!element.IsVisible()) return std::nullopt;
  const gfx::Rect own = element.GetScreenRect();
  if (element.GetClipChildren()) clip = clip.Intersected(Transformed(matrix, own));
  if (element.GetRotation() % 360 != 0) matrix = matrix * element.GetRotationMatrix();
  const gfx::Rect shown = Transformed(matrix, own);
  if (clip.IsEmpty() || !shown.Overlaps(bounds)) return std::nullopt;
  return Placement{matrix, clip, shown};
}

// The scene collects from the top down, so the element's ancestors are placed first.
std::optional<Scene::Placement> Scene::PlaceUnder(const CElement& element, const CElement* cacheOwner,
                                                  const gfx::Rect& bounds) {
  const CElement* parent = element.GetParent();
  if (parent == cacheOwner) return Place(element, {}, bounds, bounds);
  const std::optional<Placement> outer = PlaceUnder(*parent, cacheOwner, bounds);
  return outer ? Place(element, outer->matrix, outer->clip, bounds) : std::nullopt;
}

Scene::Scene(CElement& screen) : bounds_(screen.GetScreenRect()) { Collect(screen, {}, bounds_); }

Scene::Scene(CElement& cached, CacheTag) : bounds_(cached.GetScreenRect()), cacheOwner_(&cached) {
  Add(cached, Source::kLayer, UsedArea(cached), {}, bounds_);
  for (CElement* child : cached.Children()) Collect(*child, {}, bounds_);
}

void Scene::RenderCache(CElement& element) {
  const Scene scene(element, CacheTag{});
  element.cache_ = {};
  element.cacheValid_ = true;
  if (auto bitmap = gfx::Bitmap::Create(element.GetWidth(), element.GetHeight())) {
    scene.Draw(*bitmap, scene.bounds_, gfx::kTransparent);
    element.cache_ = std::move(*bitmap);
  }
}

void Scene::Collect(CElement& element, gfx::Matrix matrix, gfx::Rect clip) {
  const std::optional<Placement> placed = Place(element, matrix, clip, bounds_);
  if (!placed) return;
  // Only a backdrop that shows blurs, as only then do changes to it reach the screen and have it composited again.
  if (element.HasBlurredBackdrop() && !cacheOwner_ && placed->shown.Overlaps(placed->clip)) {
    items_.push_back({&element, Source::kBackdropBlur, gfx::kOpaque, false, bounds_, {}});
    blursBackdrop_ = true;
  }
  if (element.IsCached()) {
    if (!element.cacheValid_) RenderCache(element);
    return Add(element, Source::kCache, element.GetScreenRect(), placed->matrix, placed->clip);
  }
  Add(element, Source::kLayer, UsedArea(element), placed->matrix, placed->clip);
  for (CElement* child : element.Children()) Collect(*child, placed->matrix, placed->clip);
}

void Scene::Add(CElement& element, Source source, const gfx::Rect& area, const gfx::Matrix& matrix,
                const gfx::Rect& clip) {
  const gfx::Rect bounds =
      matrix.IsTranslation() ? area.Intersected(clip) : TurnedArea(element, area).Intersected(bounds_);
  if (bounds.IsEmpty()) return;
  // The alpha of a cached element and of its ancestors is applied when the cache is drawn, not inside it as well.
  const uint8_t alpha = &element == cacheOwner_ ? gfx::kOpaque : element.GetEffectiveAlpha(cacheOwner_);
  if (alpha == 0) return;
  const bool opaque = source == Source::kLayer && element.GetLayerSurface()->IsOpaque() && alpha == gfx::kOpaque &&
                      !element.HasColorMatrix() && matrix.IsTranslation();
  items_.push_back({&element, source, alpha, opaque, bounds, matrix});
}

// Each clip is applied before the turns above it, as the damage of a change is reckoned. Clipping to the box around a
// turned clip instead would let a layer draw in the box's corners, where no change would ever draw it away.
gfx::Rect Scene::TurnedArea(const CElement& element, gfx::Rect area) const {
  area = TurnAndClip(element, area);
  for (const CElement* ancestor = element.GetParent(); ancestor && ancestor != cacheOwner_ && !area.IsEmpty();
       ancestor = ancestor->GetParent()) {
    area = TurnAndClip(*ancestor, area);
  }
  return area;
}

void Scene::Draw(gfx::Bitmap& target, const gfx::Rect& area, gfx::Color background) const {
  std::vector<gfx::Rect> occluders;
  const auto isHidden = [&occluders](const gfx::Rect& rect) {
    return std::ranges::any_of(occluders, [&](const gfx::Rect& occluder) { return occluder.Contains(rect); });
  };
  std::vector<const Item*> shown;
  bool covered = false;
  for (auto item = items_.rbegin(); item != items_.rend() && !covered; ++item) {
    const gfx::Rect part = item->bounds.Intersected(area);
    if (part.IsEmpty() || isHidden(part)) continue;
    shown.push_back(&*item);
    if (item->source == Source::kBackdropBlur) occluders.clear();  // what they hide still bleeds out around them
    if (!item->opaque) continue;
    covered = part == area;
    if (part.Width() * part.Height() >= kMinOccluderPixels) occluders.push_back(part);
  }

  if (!covered) target.Erase(background, area.Moved(-bounds_.left, -bounds_.top));
  gfx::Canvas canvas(target);
  canvas.Translate(static_cast<float>(-bounds_.left), static_cast<float>(-bounds_.top));
  for (auto item = shown.rbegin(); item != shown.rend(); ++item) {
    if ((*item)->source == Source::kBackdropBlur) {
      gfx::BoxBlurArgb(target, kBackdropBlurRadius);
    } else {
      DrawItem(canvas, **item, area);
    }
  }
}

void Scene::DrawItem(gfx::Canvas& canvas, const Item& item, const gfx::Rect& area) const {
  const CElement& element = *item.element;
  gfx::Paint paint{.color = gfx::WithAlpha(gfx::kBlack, item.alpha)};
  canvas.Save();
  canvas.ClipRect(item.bounds.Intersected(area));
  canvas.Concat(item.matrix);
  if (item.source == Source::kCache) {
    canvas.DrawBitmap(element.cache_, {element.GetScreenX(), element.GetScreenY()}, paint);
  } else {
    if (element.HasColorMatrix() && &element != cacheOwner_) paint.colorMatrix = element.colorMatrix_.get();
    element.GetLayerSurface()->DrawOnto(canvas, element.screen_, paint);
  }
  canvas.Restore();
}

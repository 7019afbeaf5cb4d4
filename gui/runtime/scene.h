// The composite pass. A tree is flattened into the list of layers that it shows, bottom first; any area can then be
// drawn from the list, leaving out the layers that opaque ones hide there.
#pragma once

#include <optional>
#include <vector>

#include "gfx/canvas.h"
#include "gui/runtime/element.h"

class Scene {
 public:
  // The screen's element and all that lies within its rectangle.
  explicit Scene(CElement& screen);

  // A blurred backdrop mixes distant pixels, so a scene with one can only be drawn whole.
  bool BlursBackdrop() const { return blursBackdrop_; }
  // Replaces the pixels of `area`, in screen coordinates; where no layer lies they become `background`.
  void Draw(gfx::Bitmap& target, const gfx::Rect& area, gfx::Color background) const;

  // The pixels that an element's layer, or its whole subtree, can touch, before its ancestors turn and clip them.
  static gfx::Rect LayerExtent(const CElement& element);
  static gfx::Rect SubtreeExtent(const CElement& element);
  // Applies those ancestors. Empty when one is hidden, or when they do not lead to the screen.
  static gfx::Rect ToScreen(const CElement& element, gfx::Rect extent);
  // Whether the scene that draws the element, the screen's or the cache of an ancestor, leaves out all of its subtree.
  static bool LeavesOut(const CElement& element);

 private:
  enum class Source : uint8_t { kLayer, kCache, kBackdropBlur };

  struct Item {
    CElement* element;
    Source source;
    uint8_t alpha;
    bool opaque;
    gfx::Rect bounds;    // after turning and clipping
    gfx::Matrix matrix;  // the rotations of the element and its ancestors
  };

  // Where a scene shows an element: under its own turn and those of its ancestors, within their clips.
  struct Placement {
    gfx::Matrix matrix;
    gfx::Rect clip;
    gfx::Rect shown;  // its rectangle
  };
  // An element whose rectangle shows nowhere in the scene's `bounds` is left out, with all that it holds.
  static std::optional<Placement> Place(const CElement& element, gfx::Matrix matrix, gfx::Rect clip,
                                        const gfx::Rect& bounds);
  // The same for an element found in the tree: the scene is the cache of `cacheOwner`, or the screen's without one.
  static std::optional<Placement> PlaceUnder(const CElement& element, const CElement* cacheOwner,
                                             const gfx::Rect& bounds);

  // The picture of a cached element.
  struct CacheTag {};
  Scene(CElement& cached, CacheTag);

  static void RenderCache(CElement& element);
  void Collect(CElement& element, gfx::Matrix matrix, gfx::Rect clip);
  void Add(CElement& element, Source source, const gfx::Rect& area, const gfx::Matrix& matrix, const gfx::Rect& clip);
  // Where an area of an element's layer shows under turns, reckoned as the damage of a change reckons it.
  gfx::Rect TurnedArea(const CElement& element, gfx::Rect area) const;
  void DrawItem(gfx::Canvas& canvas, const Item& item, const gfx::Rect& area) const;

  const gfx::Rect bounds_;
  const CElement* cacheOwner_ = nullptr;
  std::vector<Item> items_;
  bool blursBackdrop_ = false;
};

/*
 * Checks what the compositor puts on the simulated display, by single pixels, by the areas sent
 * and by whole frames. The central check draws the changes since the last frame, then throws away
 * what was kept and draws everything afresh: both frames must be equal. Fixed scenes cover turns,
 * resizes, colour matrices, alpha and blur, and a random run mixes such changes on a small tree of
 * elements. Changes reach the display only once the GUI has settled, so each pixel is read after
 * that.
 */
#include "gui/runtime/compositor.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "gui/runtime/image_store.h"
#include "gui/runtime/pointer_cursor.h"
#include "gui/runtime/root_control.h"
#include "gui/runtime/screen_output.h"
#include "gui/runtime/text_label.h"
#include "tests/support/gui_fixture.h"

namespace {

using namespace std::chrono_literals;
using Area = sim::GraphicsAdapter::Area;
using Compositor = GuiFixture;

// Whether the frame that the changes since the last one gave is the frame that drawing everything afresh gives.
bool FrameEqualsFullRepaint() {
  // Draws the pending changes the incremental way first; without this they would be drawn only by
  // the full repaint, and the pixels kept for the comparison would be out of date.
  GuiUser::Settle();
  const std::vector<uint32_t> incremental = sim::Display().Pixels();
  CElement* root = GetRootControl().GetElement();
  // Kept layers would carry an error over into the second frame and hide it, so they go before the
  // whole tree is marked for drawing.
  root->ReleaseLayers();
  root->Invalidate();
  root->AddDirtyRegion();
  GuiUser::Settle();
  return sim::Display().Pixels() == incremental;
}

TEST_F(Compositor, SendsOnlyWhatChanged) {
  CElement* page = AddElement(Root(), {0, 0, 1024, 768}, 0xFF102030);
  MoveTo({100, 100});
  // Forgets what building the page and moving the pointer sent, so that the list holds only what
  // comes after.
  sim::Display().drawn.clear();
  // The same rectangle and colour that the page already has: setting them again must send nothing,
  // even after a second.
  Place(page, {0, 0, 1024, 768});
  page->SetBackgroundColor(0xFF102030);
  SetCursorShape(CursorShape::kArrow);
  Wait(1s);
  EXPECT_THAT(sim::Display().drawn, testing::IsEmpty());

  MoveTo({300, 200});
  // The 32 by 32 pointer leaves one place and appears at another, and the two areas are sent
  // apart, without the space between them.
  EXPECT_THAT(sim::Display().drawn, testing::ElementsAre(Area{100, 100, 32, 32}, Area{300, 200, 32, 32}));
  EXPECT_EQ(ScreenPixel(304, 210), gfx::kWhite);
}

TEST_F(Compositor, DirtyRectanglesNeverOverlapAndGiveWayToTheWholeScreen) {
  CCompositor& compositor = GetCompositor();
  // The third rectangle overlaps the second, and their union {0, 0, 30, 30} takes in the first as
  // well, so one is left. The fourth lies to the right of the 1024 pixel wide screen and is
  // dropped.
  for (const gfx::Rect rect : {gfx::Rect{0, 0, 10, 10}, {20, 0, 30, 30}, {0, 20, 25, 25}, {2000, 0, 2010, 10}}) {
    compositor.AddDirtyRect(rect);
  }
  EXPECT_THAT(compositor.GetDirtyRects(), testing::ElementsAre(gfx::Rect{0, 0, 30, 30}));
  // Forty areas with gaps of 10 between them: none can be merged for overlapping, so it is their
  // number that brings in the whole screen.
  for (int i = 0; i < 40; ++i) compositor.AddDirtyRect(gfx::Rect::FromSize(20 * i, 100, 10, 10));
  EXPECT_THAT(compositor.GetDirtyRects(), testing::ElementsAre(gfx::Rect{0, 0, 1024, 768}));
}

TEST_F(Compositor, AlphaMultipliesDownTheTreeWithOrWithoutACache) {
  CElement* parent = AddElement(Root(), {0, 0, 20, 20});
  parent->SetAlpha(128);
  AddElement(parent, {0, 0, 20, 20}, gfx::kWhite)->SetAlpha(128);
  for (const bool cached : {false, true}) {
    parent->SetCached(cached);
    Settle();
    // 255 * 128 / 255 = 128 for the child, and 128 * 128 / 255 = 64 after its parent, over black.
    EXPECT_EQ(ScreenPixel(5, 5), gfx::Rgb(64, 64, 64));
  }
}

TEST_F(Compositor, AFlatLayerLooksTheSameWhateverItWasLastDrawnThrough) {
  CElement* flat = AddElement(Root(), {0, 0, 20, 20}, 0xC0123456);
  flat->SetAlpha(128);
  flat->SetColorMatrix({.3f, .3f, .3f, 0, 0, .3f, .3f, .3f, 0, 0, .3f, .3f, .3f, 0, 0, 0, 0, 0, 1, 0});
  flat->SetHasColorMatrix(true);
  Settle();
  // A layer that kept its colours from the matrix would stay grey in the incremental frame and
  // differ from the fresh one.
  flat->SetHasColorMatrix(false);
  EXPECT_TRUE(FrameEqualsFullRepaint());
}

// Turned half round about its centre, which lies on the bottom edge, a box shows above the edge what lies below it.
TEST_F(Compositor, ATurnBringsOntoTheScreenWhatLiesBesideIt) {
  for (const bool cached : {false, true}) {
    // The centre is at (150, 768). The white child covers (100, 788) to (120, 808), all below the
    // screen, and the half turn takes it to (180, 728) to (200, 748), around the pixel read.
    CElement* box = AddElement(Root(), {100, 728, 200, 808});
    box->SetCached(cached);
    AddElement(box, {0, 60, 20, 80}, gfx::kWhite);
    box->SetRotationPivotX(50);
    box->SetRotationPivotY(40);
    box->SetRotation(180);
    Settle();
    EXPECT_EQ(ScreenPixel(190, 738), gfx::kWhite) << cached;
    EXPECT_TRUE(FrameEqualsFullRepaint()) << cached;
    Root()->RemoveChild(box);
  }

  // The pivot lies above the element, at (420, 760) on the screen, so the turn takes rows 780 to
  // 820 to rows 700 to 740. A frame is drawn before the turn, while the element is wholly off the
  // screen.
  CElement* below = AddElement(Root(), {400, 780, 440, 820}, gfx::kWhite);
  below->SetRotationPivotX(20);
  below->SetRotationPivotY(-20);
  Settle();
  below->SetRotation(180);
  Settle();
  EXPECT_EQ(ScreenPixel(420, 720), gfx::kWhite);
}

// The turn of its parent puts the box on the screen, though its rectangle lies below it: as the box grows from nothing
// or shrinks to nothing, what it holds comes and goes with it.
TEST_F(Compositor, AResizeUnderATurnShowsOrHidesWhatTheElementHolds) {
  // The parent turns about (200, 800). The box, at (100, 850) to (150, 900) before the turn, is
  // shown at (250, 700) to (300, 750), with (275, 725) in its middle.
  CElement* parent = AddElement(Root(), {100, 700, 300, 900});
  parent->SetRotationPivotX(100);
  parent->SetRotationPivotY(100);
  parent->SetRotation(180);
  CElement* box = AddElement(parent, {0, 150, 50, 200});
  AddElement(box, {0, 0, 50, 50}, gfx::kWhite);
  Settle();
  EXPECT_EQ(ScreenPixel(275, 725), gfx::kWhite);
  for (const int32_t width : {0, 50}) {
    box->SetWidth(width);
    EXPECT_TRUE(FrameEqualsFullRepaint()) << width;
  }
}

TEST_F(Compositor, ABlurredBackdropDoesNotAccumulate) {
  AddElement(Root(), {0, 0, 100, 100}, gfx::kWhite);
  CElement* dialog = AddElement(Root(), {300, 300, 400, 400}, gfx::kWhite);
  dialog->SetBlurredBackdrop(true);
  // Each move of the pointer causes another frame. If the blur were applied to a backdrop already
  // blurred, the grey beside the white square's edge would change from one to the next. The pixel
  // beside the dialog stays black, as the dialog itself is not blurred.
  for (int32_t x : {10, 20}) {
    MoveTo({x, 500});
    EXPECT_EQ(ScreenPixel(100, 50), gfx::Rgb(121, 121, 121));
    EXPECT_EQ(ScreenPixel(400, 350), gfx::kBlack);
  }
  dialog->SetVisible(false);
  Settle();
  EXPECT_EQ(ScreenPixel(100, 50), gfx::kBlack);
}

// The parameter is the seed of the random changes. BRIX_VIEW_TREE_SEEDS=N adds the seeds 1 to N, for a longer search:
//   BRIX_VIEW_TREE_SEEDS=200 ./gui_runtime_tests --gtest_filter='Seeds/SmallScreen.*'
std::vector<unsigned> Seeds() {
  std::vector<unsigned> seeds{11, 5};
  const char* more = std::getenv("BRIX_VIEW_TREE_SEEDS");
  // A value that is not a number reads as 0 and adds nothing. Seeds already in the list are passed
  // over: 12 adds ten seeds, without 5 and 11.
  for (unsigned seed = 1, last = more ? std::strtoul(more, nullptr, 10) : 0; seed <= last; ++seed) {
    if (std::ranges::find(seeds, seed) == seeds.end()) seeds.push_back(seed);
  }
  return seeds;
}

class SmallScreen : public GuiFixture, public testing::WithParamInterface<unsigned> {
 protected:
  // With 120 rows for a page of 768, a height of 10 becomes 1.5625 pixels, so most edges fall
  // between pixels, where partial repaints easily go wrong.
  SmallScreen() : GuiFixture({1024, 120}) {}
};

TEST_P(SmallScreen, IncrementalFramesEqualFullRepaints) {
  EXPECT_FLOAT_EQ(ScreenScaleY, 120.0f / 768);
  std::mt19937 random(GetParam());
  // Both ends are included, so an index needs the size less one as its upper end.
  const auto pick = [&](int32_t low, int32_t high) { return std::uniform_int_distribution(low, high)(random); };
  const auto color = [&] { return static_cast<gfx::Color>(random()) | (pick(0, 1) ? gfx::kBlack : 0); };
  // Areas may be empty or start outside the parent, to the left of it or above it.
  const auto area = [&] { return gfx::Rect::FromSize(pick(-30, 90), pick(-30, 60), pick(0, 140), pick(0, 100)); };
  // Removing an element can take others in this list with it, so the references are weak and turn
  // null instead of dangling.
  std::vector<Weak<CElement>> elements;
  const auto addTo = [&](CElement* parent) {
    auto* label = CreateControl<CTextLabel>(parent);
    Place(label->GetElement(), area());
    label->GetElement()->SetForegroundColor(color());
    if (pick(0, 1)) label->SetText(u"Some words");
    elements.emplace_back(label->GetElement());
  };
  // One entry is picked at random for each change, so an entry that is listed twice comes up twice
  // as often. The first adds a child to the element picked, which is how the tree grows deeper.
  const std::function<void(CElement*)> changes[] = {
      addTo,
      [&](CElement*) { addTo(Root()); },
      [&](CElement* e) { e->GetParent()->RemoveChild(e); },
      [&](CElement* e) { Place(e, area()); },
      [&](CElement* e) { e->SetY(pick(-150, 150)); },
      // A size alone: what it shows of its children changes only when it clips or caches them, or leaves the screen.
      [&](CElement* e) { pick(0, 1) ? e->SetWidth(pick(0, 140)) : e->SetHeight(pick(0, 100)); },
      [&](CElement* e) { e->SetBackgroundColor(color()); },
      [&](CElement* e) { e->SetBackgroundColor(gfx::kTransparent); },
      [&](CElement* e) { e->SetAlpha(pick(0, 1) ? 255 : pick(0, 255)); },
      [&](CElement* e) { e->SetVisible(pick(0, 3) != 0); },
      [&](CElement* e) { e->SetClipChildren(pick(0, 1)); },
      [&](CElement* e) { e->SetRotation(pick(0, 2) ? 0 : pick(0, 359)); },
      // Turns inside turns, which cut and cache what they hold, most often go wrong: they get more turns.
      [&](CElement* e) { e->SetRotation(pick(0, 359)); },
      [&](CElement* e) { pick(0, 1) ? e->SetWidth(pick(0, 140)) : e->SetHeight(pick(0, 100)); },
      [&](CElement* e) { e->SetCached(pick(0, 1)); },
      [&](CElement* e) { e->SetOwnerPaintFlag1(pick(0, 1)); },
      [&](CElement* e) { pick(0, 1) ? e->BringToFront() : e->SendToBack(); },
      [&](CElement* e) { e->SetCached(pick(0, 1)); },
      [&](CElement* e) { e->SetBlurredBackdrop(pick(0, 7) == 0); },
      [&](CElement* e) { e->SetHasLayer(pick(0, 3) != 0); },
      [&](CElement* e) {
        // Greys and halves the red.
        e->SetColorMatrix({.3f, .3f, .3f, 0, 0, .1f, .6f, .1f, 0, 0, .1f, .1f, .6f, 0, 0, 0, 0, 0, 1, 0});
        // The matrix is set even when it is switched off, so both states are tried with it in
        // place.
        e->SetHasColorMatrix(pick(0, 1));
      },
      [&](CElement* e) {
        e->SetShadowSize(pick(0, 12));
        e->SetShadow(pick(0, 1));
      },
      [&](CElement* e) {
        e->SetImageById(DefaultImageSetGuid, static_cast<uint16_t>(CursorShape::kHand));
        e->ShowImage(pick(0, 1));
      },
  };

  for (int frame = 0; frame < 400; ++frame) {
    for (int i = pick(1, 3); i > 0; --i) {
      // Done before each change and not once a frame, since the change before may have removed
      // elements. Topping up below eight also ensures that there is one to pick.
      std::erase_if(elements, [](const Weak<CElement>& element) { return !element; });
      if (elements.size() < 8) addTo(Root());
      changes[pick(0, std::size(changes) - 1)](elements[pick(0, elements.size() - 1)]);
    }
    // Stops at the first frame that differs; together with the seed, its number tells where the
    // run went wrong.
    ASSERT_TRUE(FrameEqualsFullRepaint()) << "frame " << frame;
  }
}
INSTANTIATE_TEST_SUITE_P(Seeds, SmallScreen, testing::ValuesIn(Seeds()));

}  // namespace

// Pictures, captions, lines, and the tiles that hold them.
#include <gtest/gtest.h>

#include "gui/runtime/application.h"
#include "gui/widgets/containers/tile_container.h"
#include "gui/widgets/factory.h"
#include "gui/widgets/items/captioned_image.h"
#include "gui/widgets/items/image_button.h"
#include "gui/widgets/items/image_item.h"
#include "gui/widgets/items/separator_line.h"
#include "tests/gui/widgets/widget_fixture.h"

namespace {

constexpr gfx::Color kPage = 0xFF2B2C2D;

class PictureTest : public WidgetFixture {
 protected:
  PictureTest() { AddElement(Root(), {0, 0, 1024, 768}, kPage); }

  static uint16_t PictureIdOf(const CElement* element) {
    return element->IsImageShown() && element->IsVisible() && element->GetAlpha() != 0 ? 1 : 0;
  }
};

TEST_F(PictureTest, ImageItemLaysItsHoverPictureOverTheBaseOnlyWhileThePointerIsThere) {
  auto* plain = MakeShown<CImageItem>(
      WIDGET_IMAGE, {{PROP_X, 10}, {PROP_Y, 10}, {PROP_WIDTH, 64}, {PROP_HEIGHT, 64}, {PROP_IMAGE_ID, 1837}});
  auto* hovering = MakeShown<CImageItem>(WIDGET_IMAGE, {{PROP_X, 100},
                                                        {PROP_Y, 10},
                                                        {PROP_WIDTH, 64},
                                                        {PROP_HEIGHT, 64},
                                                        {PROP_IMAGE_ID, 1837},
                                                        {PROP_HOVER_IMAGE_ID, 1844}});
  CElement* overlay = hovering->GetContentElement()->GetNextSibling();
  const gfx::Color before = ScreenPixel(132, 42);
  MoveTo(Center(hovering->GetElement()));
  EXPECT_TRUE(PictureIdOf(overlay));
  EXPECT_NE(ScreenPixel(132, 42), before);
  // Without a hover picture the overlay turns white, yet nothing shows.
  const gfx::Color plainBefore = ScreenPixel(42, 42);
  MoveTo(Center(plain->GetElement()));
  EXPECT_FALSE(PictureIdOf(overlay));
  const CElement* plainOverlay = plain->GetContentElement()->GetNextSibling();
  EXPECT_FALSE(PictureIdOf(plainOverlay));
  EXPECT_EQ(plainOverlay->GetBackgroundColor(), 0xFFFFFFFF);
  EXPECT_EQ(ScreenPixel(42, 42), plainBefore);
  Screenshot("image-items");

  // Disabled, it ignores the pointer.
  hovering->SetState(WidgetState::kDisabled);
  MoveTo(Center(hovering->GetElement()));
  EXPECT_FALSE(hovering->IsHovered());
}

TEST_F(PictureTest, ImageButtonShowsItsOnPicturesAndReportsClicksOnlyWhenEnabled) {
  auto* button = MakeShown<CImageButton>(WIDGET_IMAGE_BUTTON, {{PROP_X, 10},
                                                               {PROP_Y, 10},
                                                               {PROP_WIDTH, 40},
                                                               {PROP_HEIGHT, 40},
                                                               {PROP_IMAGE_ID, 1839},
                                                               {PROP_FOCUS_IMAGE_ID, 1840},
                                                               {PROP_HOVER_IMAGE_ID, 1841},
                                                               {PROP_HOVER_FOCUS_IMAGE_ID, 1842}});
  button->SetFocusable(true);
  int clicks = 0;
  button->SetEventCallback([&clicks](ItemDescriptor*, WidgetEvent& event) { clicks += event.code == EVENT_ACTIVATE; });
  CElement* base = button->GetContentElement();
  const gfx::Bitmap* off = base->GetImage();
  button->SetOn(true);
  const gfx::Bitmap* on = base->GetImage();
  EXPECT_NE(on, off);
  Click(button->GetElement());
  EXPECT_EQ(clicks, 1);
  button->SetState(WidgetState::kDisabled);
  Click(button->GetElement());
  EXPECT_EQ(clicks, 1);
}

TEST_F(PictureTest, CaptionIsCentredUnlessPlacedAndSeparatorIsDrawnInItsTextColour) {
  auto* caption = MakeShown<CCaptionedImage>(WIDGET_CAPTIONED_IMAGE, {{PROP_X, 10},
                                                                      {PROP_Y, 100},
                                                                      {PROP_WIDTH, 200},
                                                                      {PROP_HEIGHT, 60},
                                                                      {PROP_BACKGROUND_COLOR, 0xFF393B3D},
                                                                      {PROP_TEXT_COLOR, 0xFF00FF00}});
  caption->SetValue(std::u16string(u"45°C"));
  Settle();
  const CElement* label = caption->GetLabel()->GetElement();
  EXPECT_EQ(label->GetForegroundColor(), gfx::kWhite);
  EXPECT_EQ(caption->GetLabel()->GetFontSize(), 9);
  EXPECT_EQ(label->GetX(), (200 - 3) / 2 - label->GetWidth() / 2);
  // An empty value keeps the text that the label has.
  caption->SetValue(std::u16string());
  EXPECT_EQ(caption->GetLabel()->GetText(), u"45°C");

  auto* placed = MakeShown<CCaptionedImage>(
      WIDGET_CAPTIONED_IMAGE,
      {{PROP_X, 300}, {PROP_Y, 100}, {PROP_WIDTH, 200}, {PROP_HEIGHT, 60}, {PROP_IMAGE_TEXT_X, 20}});
  placed->SetValue(std::u16string(u"x"));
  EXPECT_EQ(placed->GetLabel()->GetElement()->GetX(), 20);
  EXPECT_EQ(placed->GetLabel()->GetElement()->GetY(), -1);

  MakeShown<CSeparatorLine>(
      WIDGET_SEPARATOR,
      {{PROP_X, 10}, {PROP_Y, 200}, {PROP_WIDTH, 300}, {PROP_HEIGHT, 10}, {PROP_TEXT_COLOR, 0xFF1CECFE}});
  MakeShown<CSeparatorLine>(WIDGET_SEPARATOR,
                            {{PROP_X, 10}, {PROP_Y, 220}, {PROP_WIDTH, 300}, {PROP_HEIGHT, 10}, {PROP_TEXT_COLOR, 0}});
  Settle();
  EXPECT_EQ(ScreenPixel(150, 205), 0xFF1CECFE);
  EXPECT_EQ(ScreenPixel(150, 225), gfx::kWhite);
  EXPECT_EQ(ScreenPixel(150, 201), kPage);
  Screenshot("captions-and-lines");
}

TEST_F(PictureTest, TilesCycleByTheirModeAndShowABandBehindThemselves) {
  struct Case {
    TILE_MODE mode;
    bool cycles;
  };
  for (const Case& c : {Case{TILE_PLAIN, false}, Case{TILE_CYCLE, true}, Case{TILE_FROM_BOTTOM_RIGHT, true}}) {
    auto* tiles = MakeShown<CTileContainer>(WIDGET_TILE, {{PROP_X, 10},
                                                          {PROP_Y, 300},
                                                          {PROP_WIDTH, 400},
                                                          {PROP_HEIGHT, 40},
                                                          {PROP_TILE_MODE, c.mode},
                                                          {PROP_FOCUS_BACKGROUND_COLOR, 0xFF15505A},
                                                          {PROP_HOVER_BACKGROUND_COLOR, 0xFF45484B}});
    std::vector<CImageButton*> buttons;
    for (int i = 0; i < 3; ++i) {
      auto* button =
          MakeShown<CImageButton>(WIDGET_IMAGE_BUTTON, {{PROP_WIDTH, 60}, {PROP_HEIGHT, 40}, {PROP_IMAGE_ID, 1839}},
                                  tiles->GetContentElement());
      button->SetFocusable(true);
      button->RegisterFocus();
      buttons.push_back(button);
    }
    Settle();
    // A point of the band that no tile covers.
    gfx::Point band{tiles->GetElement()->GetScreenX() + 2, 320};
    for (const CImageButton* button : buttons) {
      if (button->GetElement()->GetScreenRect().Contains(band.x, band.y)) band.x = 10 + 398;
    }
    // The band follows the pointer over any of the tiles.
    MoveTo(Center(buttons[1]->GetElement()));
    EXPECT_EQ(ScreenPixel(band.x, band.y), 0xFF45484B) << "mode " << int{c.mode};
    MoveTo({900, 700});
    EXPECT_EQ(ScreenPixel(band.x, band.y), kPage);

    GetApplication().SetFocus(buttons[0]->GetElement());
    Settle();
    EXPECT_EQ(ScreenPixel(band.x, band.y), 0xFF15505A);
    tiles->OnNotify(NOTIFY_KEY_LEFT);
    EXPECT_EQ(buttons[2]->IsFocused(), c.cycles);
    tiles->GetElement()->GetParent()->RemoveChild(tiles->GetElement());
    Settle();
  }
}

// The tiles' host follows their height and the container adds the layout's margins: were the host sized to the
// margins too, the two would resize each other in every pass, for ever.
TEST_F(PictureTest, TilesThatGiveTheHeightComeToRest) {
  constexpr int32_t kMargin = 4;
  auto* tiles = MakeShown<CTileContainer>(
      WIDGET_TILE,
      {{PROP_X, 10}, {PROP_Y, 300}, {PROP_WIDTH, 400}, {PROP_AUTO_HEIGHT, true}, {PROP_LAYOUT_MARGIN_Y, kMargin}});
  MakeShown<CImageButton>(WIDGET_IMAGE_BUTTON, {{PROP_WIDTH, 60}, {PROP_HEIGHT, 40}, {PROP_IMAGE_ID, 1839}},
                          tiles->GetContentElement());
  Settle();
  int resizes = 0;
  tiles->GetContentElement()->AddListener(tiles, ELEMENT_CHANGE_HEIGHT, [&resizes] { ++resizes; });
  Wait(std::chrono::milliseconds(100));
  EXPECT_EQ(resizes, 0);
  EXPECT_GE(tiles->GetElement()->GetHeight(), 40 + 2 * kMargin);
}

}  // namespace

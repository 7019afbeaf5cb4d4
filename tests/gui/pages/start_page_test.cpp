// The start page and the boot pages stand on their own colour, and the start page's tiles in their own frames,
// whatever their pictures do: a picture that cannot be decoded must not let the page shown before show through.
#include <gtest/gtest.h>

#include "engine/browser/browser.h"
#include "gui/binding/page_display.h"
#include "gui/pages/boot_pages.h"
#include "gui/pages/front_page.h"
#include "gui/runtime/theme.h"
#include "post/boot/boot_options.h"
#include "tests/support/engine_setup.h"
#include "tests/support/gui_fixture.h"

namespace {

constexpr EFI_GUID kStartBackground = "3DD936F6-59F7-4698-8953-8657F9AC65BB"_guid;
constexpr EFI_GUID kBootBackground = "E3BA1793-5D2D-4A08-9DE4-D86035DEE96B"_guid;
constexpr EFI_GUID kExitTile = "00103A21-16AC-4509-AB00-2FF733258336"_guid;
constexpr uint16_t kSetupTileNumber = 5, kExitTileNumber = 6;
// Beside the tiles and the boot pages' lists, where the dashboard under them has a panel.
constexpr gfx::Point kMargin{40, 300};

class StartPagePictures : public testing::Test, public GuiUser {
 protected:
  StartPagePictures() : volume_(InstallGuiDevices()) {
    EXPECT_EQ(test::StartDriver(), EFI_SUCCESS);
    BuildLanguageList();
  }
  ~StartPagePictures() override {
    EXPECT_TRUE(sim::RunUntil([] {
      GetApplication().RequestExit();
      return sim::Stopped();
    }));
  }

  // As a write that was cut short leaves it.
  void Damage(const EFI_GUID& file) {
    sim::Volume::File* found = volume_.Find(file);
    ASSERT_TRUE(found);
    Bytes& picture = found->sections.at(0).data;
    picture.resize(picture.size() / 2);
  }

  // The trees are built as setup starts.
  static void Show(const ItemTree& page) {
    sim::Start([] { RunSetup(); });
    Settle();
    ASSERT_NE(ScreenPixel(kMargin.x, kMargin.y), theme::kBackground | gfx::kBlack) << "the dashboard has a panel there";
    Post([&page] { ShowPage(page); });
  }

  static gfx::Rect TileArea(uint16_t number) {
    const CElement* tile = nullptr;
    FrontPageRoot->ForEach([&](ItemNode& item) {
      if (item.descriptor.tag == number) tile = item.Element();
    });
    return tile ? tile->GetScreenRect() : gfx::Rect{};
  }

  sim::Volume& volume_;
};

struct BackgroundCase {
  const char* name;
  EFI_GUID picture;
  const ItemTree& page;
};

void PrintTo(const BackgroundCase& page, std::ostream* out) { *out << page.name; }

class PageBackground : public StartPagePictures, public testing::WithParamInterface<BackgroundCase> {};

TEST_P(PageBackground, ThatFailsLeavesThePagesOwnColour) {
  Damage(GetParam().picture);
  Show(GetParam().page);
  EXPECT_EQ(ScreenPixel(kMargin.x, kMargin.y), theme::kBackground | gfx::kBlack);
}

INSTANTIATE_TEST_SUITE_P(Pages, PageBackground,
                         testing::Values(BackgroundCase{"start page", kStartBackground, FrontPageRoot},
                                         BackgroundCase{"boot menu", kBootBackground, BootMenuPageRoot},
                                         BackgroundCase{"boot priority", kBootBackground, BootPriorityPageRoot}));

// The tile's own panel lies under its picture, so a tile whose picture is drawn shows only the picture.
TEST_F(StartPagePictures, ATileWhosePictureFailsKeepsItsFrame) {
  Damage(kExitTile);
  Show(FrontPageRoot);
  const gfx::Rect exit = TileArea(kExitTileNumber), setup = TileArea(kSetupTileNumber);
  ASSERT_FALSE(exit.IsEmpty());
  const int32_t middle = (exit.top + exit.bottom) / 2;
  // The fill covers the inner half of the frame's line, and the outer half is lighter than both.
  const gfx::Color frame = ScreenPixel(exit.left + 2, middle);
  EXPECT_GT(gfx::RedOf(frame), gfx::RedOf(theme::kPanel)) << std::hex << frame;
  EXPECT_EQ(ScreenPixel(exit.left + 10, middle), theme::kPanel | gfx::kBlack);
  EXPECT_NE(ScreenPixel(setup.left + 10, middle), theme::kFocusFill | gfx::kBlack)
      << "the focused setup tile's picture";
}

}  // namespace

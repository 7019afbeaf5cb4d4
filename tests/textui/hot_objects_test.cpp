/*
 * Hands pointer actions straight to a click area, with no application loop running, and counts its
 * callbacks. A click on an edge counts as inside. An action that is used is cleared to none, and
 * one that is refused keeps its kind for another object to handle.
 */
#include <gtest/gtest.h>

#include "tests/textui/text_setup_fixture.h"
#include "textui/objects/hot_objects.h"

namespace {

using HotObjects = TextSetupFixture;

TEST_F(HotObjects, AnAreaTakesClicksOnItsEdgesButNotBesideThemNorOnAModalPage) {
  application_ = std::make_unique<TextApplication>();
  ASSERT_EQ(application_->Initialize(), EFI_SUCCESS);
  application_->currentPage = PageOfForm(0).value_or(0);
  size_t calls = 0;
  TextHotClick area({.left = 10, .top = 5, .right = 20, .bottom = 8});
  area.SetCallback([&](TextObject&, const ControlCallbackRecord*) { ++calls; });

  const struct {
    uint32_t column;
    uint32_t row;
    bool used;
  } clicks[] = {{10, 5, true}, {20, 8, true}, {9, 5, false}, {21, 8, false}, {15, 4, false}, {15, 9, false}};
  for (const auto& click : clicks) {
    // The pointer takes the row before the column, the reverse of the table above.
    TEXT_ACTION action{.kind = TEXT_ACTION_POINTER, .pointer = {click.row, click.column, ClickKind::kClick}};
    const size_t before = calls;
    EXPECT_EQ(area.HandleAction(action), click.used ? EFI_SUCCESS : EFI_UNSUPPORTED)
        << click.column << "," << click.row;
    EXPECT_EQ(calls - before, click.used ? 1u : 0u);
    EXPECT_EQ(action.kind, click.used ? TEXT_ACTION_NONE : TEXT_ACTION_POINTER);
  }

  PageRecord& page = *GetPageInfo(application_->currentPage);
  page.flags |= PAGE_FLAG_MODAL;
  TEXT_ACTION inside{.kind = TEXT_ACTION_POINTER, .pointer = {6, 15, ClickKind::kClick}};
  EXPECT_EQ(area.HandleAction(inside), EFI_UNSUPPORTED);
  page.flags &= ~PAGE_FLAG_MODAL;
  // The refused action was left untouched, so it can be sent again. The three calls are the two
  // edge clicks and this one.
  EXPECT_EQ(area.HandleAction(inside), EFI_SUCCESS);
  EXPECT_EQ(calls, 3u);
}

}  // namespace

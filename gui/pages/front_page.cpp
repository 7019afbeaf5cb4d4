#include "gui/pages/front_page.h"

#include <algorithm>
#include <array>
#include <span>

#include "generated/strings.h"
#include "gui/binding/page_display.h"
#include "gui/binding/special_actions.h"
#include "gui/pages/boot_pages.h"
#include "gui/pages/setup_start.h"
#include "gui/pages/styles.h"
#include "gui/runtime/application.h"
#include "platform/base/variable.h"
#include "post/boot/launch.h"

ItemTree FrontPageRoot;

namespace {

constexpr VariableId kLayoutVariable = {u"FPLayoutOrder", "4DB88A62-6721-47A0-9082-280B00323594"_guid};
constexpr EFI_GUID kBackgroundFile = "3DD936F6-59F7-4698-8953-8657F9AC65BB"_guid;
constexpr EFI_GUID kShellFile = "C57AD6B7-0515-40A8-9D21-551652854E37"_guid;

void FrontPageExit() { GetApplication().RequestExit(); }

void FrontPageLaunchShell() {
  RunOutsideGui([] {
    if (EFI_ERROR(BootFirmwareVolumeFile(kShellFile))) BootFilePathOnAnyFileSystem(u"shell.efi");
  });
}

void FrontPageShowBootPriority() {
  BuildBootPriorityPage();
  ShowPage(BootPriorityPageRoot);
}

void FrontPageShowBootMenu() { ShowPage(BootMenuPageRoot); }

struct Tile {
  uint16_t number;  // as stored in the layout variable
  EFI_STRING_ID label;
  void (*handler)();
  ButtonPictures pictures;
};

constexpr Tile kTiles[] = {
    {5,
     STR_TILE_SETUP,
     StartSetupPages,
     {"5DA03A14-28E4-49CF-885B-AB589A477703"_guid, "772A1AAD-BA92-4045-8327-D921F421C47E"_guid,
      "48B11B5B-6A7E-418D-B485-5F3B8B56B631"_guid}},
    {6,
     STR_TILE_EXIT,
     FrontPageExit,
     {"00103A21-16AC-4509-AB00-2FF733258336"_guid, "A76585AA-5398-45C5-889F-D0403C6D22E1"_guid,
      "D421F340-251B-40FA-ADCA-625F6DD218FB"_guid}},
    {7,
     STR_TILE_SHELL,
     FrontPageLaunchShell,
     {"773E94C8-BF6D-4540-9ACC-BA0D0D337147"_guid, "773E94C8-BF6D-4540-9ACC-BA0D0D337148"_guid,
      "6DC3AE5F-8F3E-415B-AAFD-1703050DE83C"_guid}},
    {8,
     STR_BOOT_ORDER_TITLE,
     FrontPageShowBootPriority,
     {"CD2231EE-5C07-4330-907D-05079B37881D"_guid, "746B962B-F24E-481E-A59F-2D1A9ABDDE1A"_guid,
      "53E1DEDC-F358-48B0-A02B-F524BA52D406"_guid}},
    {9,
     STR_BOOT_MENU_TITLE,
     FrontPageShowBootMenu,
     {"85F5CB65-B6F9-4A91-A5C7-CCBDB3462ED2"_guid, "1AC4A665-F4BF-4E79-B114-FDE287126EC7"_guid,
      "F5ECDB16-53C8-4365-AF79-83ACB7B68E4E"_guid}},
};

std::array<uint16_t, std::size(kTiles)> FrontPageLayoutOrder;

// Anything but a reordering of the tiles is ignored.
void AdoptLayout(std::span<const uint16_t> order) {
  if (std::ranges::is_permutation(order, FrontPageLayoutOrder)) std::ranges::copy(order, FrontPageLayoutOrder.begin());
}

// The panel lies under the pictures, which draw their own frames over it; it shows only where a picture fails.
ItemStyle TileStyle(const Tile& tile) {
  return At(0, 10, 156, 122) + PictureButtonStyle(tile.pictures) + TextStyle(14) +
         ItemStyle{{PROP_TEXT_ALIGN, TEXT_ALIGN_CENTER},
                   {PROP_TEXT_VALIGN, TEXT_VALIGN_BOTTOM},
                   {PROP_PAINT_FRAME, true},
                   {PROP_PAINT_FILL, true},
                   {PROP_FRAME_COLOR, theme::kBorder},
                   {PROP_HOVER_FRAME_COLOR, theme::kTextMuted},
                   {PROP_FOCUS_FRAME_COLOR, theme::kAccent},
                   {PROP_HOVER_FOCUS_FRAME_COLOR, theme::kAccent},
                   {PROP_FILL_COLOR, theme::kPanel},
                   {PROP_HOVER_FILL_COLOR, theme::kRaised},
                   {PROP_FOCUS_FILL_COLOR, theme::kFocusFill},
                   {PROP_HOVER_FOCUS_FILL_COLOR, theme::kFocusFill}};
}

}  // namespace

void BuildFrontPage() {
  std::ranges::transform(kTiles, FrontPageLayoutOrder.begin(), &Tile::number);
  const Bytes stored = ReadVariable(kLayoutVariable).value_or(Bytes());
  if (stored.size() == sizeof FrontPageLayoutOrder) AdoptLayout(ReadArray<uint16_t>(stored));

  enum : ItemId { kPage = 1, kPanel };
  const OrderBinding layout{[](ItemDescriptor&, std::span<const uint16_t> order) { AdoptLayout(order); }};
  FrontPageRoot = BuildItemTree({
      // Its own colour under the picture, so that no picture leaves the page before showing through.
      {kPage, kNoParent, WIDGET_PAGE, PageBinding{.key = [] {}}, FullScreen() + Fill(theme::kBackground)},
      {kUnnamed, kPage, WIDGET_IMAGE, {}, FullScreen() + ItemStyle{{PROP_IMAGE_FILE, kBackgroundFile}}},
      {kPanel, kPage, WIDGET_BOX, layout,
       At(90, 105, 844, 508) +
           ItemStyle{{PROP_ORIENTATION, ORIENTATION_HORIZONTAL}, {PROP_LIST_MARGIN, 10}, {PROP_LIST_SPACING, 10}}},
      {kUnnamed, kPage, WIDGET_TEXT, ItemBinding{STR_FRONT_PAGE_FOOTER},
       TextStyle(14, theme::kTextMuted) + Wrapped(90, 705, 400)},
      {kUnnamed, kPage, WIDGET_TEXT, ItemBinding{STR_FRONT_PAGE_TITLE}, At(90, 50, 600, 66) + TextStyle(50)},
  });
  FrontPageRoot->hidesKeyboard = true;

  for (const uint16_t number : FrontPageLayoutOrder) {
    const Tile& tile = *std::ranges::find(kTiles, number, &Tile::number);
    AppendItem(*FrontPageRoot.Find(kPanel), WIDGET_BUTTON, ItemBinding{tile.label, tile.handler}, TileStyle(tile))
        .descriptor.tag = number;
  }
}

EFI_STATUS SaveFrontPageLayout() {
  if (!FrontPageRoot) return EFI_SUCCESS;
  return WriteVariableAs(kLayoutVariable, kNonVolatileRuntime, FrontPageLayoutOrder);
}

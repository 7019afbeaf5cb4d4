// The dashboard's tuning panel and memory profile as the user works them: a level stepped on the page changes its
// pictures with a transition, and loaded defaults show the profiles off.
#include <gmock/gmock.h>

#include <string>
#include <variant>
#include <vector>

#include "engine/strings/languages.h"
#include "engine/vars/cache.h"
#include "generated/pictures.h"
#include "generated/strings.h"
#include "gui/binding/item_values.h"
#include "gui/binding/page_display.h"
#include "gui/pages/board/hardware_data.h"
#include "gui/pages/boot_pages.h"
#include "gui/pages/dashboard.h"
#include "gui/pages/shell.h"
#include "gui/runtime/application.h"
#include "gui/runtime/compositor.h"
#include "gui/widgets/displays/animated_image.h"
#include "gui/widgets/displays/clock_display.h"
#include "platform/base/protocol.h"
#include "platform/base/text.h"
#include "platform/protocols/board_feature.h"
#include "platform/uefi/services.h"
#include "post/boot/boot_order.h"
#include "tests/support/gui_fixture.h"

namespace {

using namespace std::chrono_literals;
using testing::Contains;
using testing::Not;

constexpr gfx::Point kPreviousLevel{742 + 17, 260 + 17};

class DashboardTest : public SetupScreens {
 protected:
  DashboardTest() {
    PowerOn();
    EnterSetup();
  }

  // The level's icon, then its gauge.
  static std::vector<CAnimatedImage*> TuningPictures() {
    std::vector<CAnimatedImage*> pictures;
    DashboardRoot->ForEach([&](ItemNode& item) {
      if (item.type == WIDGET_ANIMATED_IMAGE) pictures.push_back(static_cast<CAnimatedImage*>(item.widget));
    });
    std::ranges::sort(pictures, {}, [](const CAnimatedImage* picture) { return picture->GetElement()->GetWidth(); });
    return pictures;
  }

  static std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    DashboardRoot->ForEach([&](ItemNode& item) {
      const WidgetValue value = GetItemText(item.descriptor);
      if (const auto* text = std::get_if<std::u16string>(&value)) texts.push_back(Narrow(*text));
    });
    return texts;
  }

  // The picture on top, and the one that it covers while a transition runs.
  // The button with a text of the driver's own, or with no token the clock.
  static ItemNode& ItemOf(const ItemTree& page, EFI_STRING_ID token) {
    ItemNode* found = nullptr;
    page->ForEach([&](ItemNode& item) {
      const auto* binding = item.descriptor.As<ItemBinding>();
      if (found) return;
      if (token ? item.type == WIDGET_BUTTON && binding && binding->token == token : item.type == WIDGET_CLOCK) {
        found = &item;
      }
    });
    EXPECT_TRUE(found) << token;
    return *found;
  }
  static const CElement* Focused() { return GetApplication().FindFocusNeighbour(FocusNeighbour::kFocused); }

  static CElement* NewLayer(const CAnimatedImage* picture) {
    return picture->GetElement()->GetFirstChild()->GetFirstChild();
  }
  static CElement* OldLayer(const CAnimatedImage* picture) { return NewLayer(picture)->GetNextSibling(); }
};

TEST_F(DashboardTest, AStepOfTheLevelSlidesItsNewPicturesInOverTheFadingOldOnes) {
  const std::vector<CAnimatedImage*> pictures = TuningPictures();
  ASSERT_EQ(pictures.size(), 2u);
  CAnimatedImage* icon = pictures[0];
  CAnimatedImage* gauge = pictures[1];
  EXPECT_EQ(icon->GetImage(), kPictureTuningNormal);
  EXPECT_EQ(gauge->GetImage(), kPictureTuningGaugeNormal);
  EXPECT_FALSE(gauge->IsInTransition()) << "a level that the user did not step is shown as it is";

  // A click on the gauge steps the level, as its name does.
  const int32_t rest = NewLayer(gauge)->GetX();
  Click(gauge->GetElement());
  EXPECT_EQ(icon->GetImage(), kPictureTuningOptimal);
  EXPECT_EQ(gauge->GetImage(), kPictureTuningGaugeOptimal);
  EXPECT_THAT(Texts(), Contains("BRIX Optimal"));
  Wait(190ms);
  for (const CAnimatedImage* picture : pictures) {
    EXPECT_TRUE(picture->IsInTransition());
    EXPECT_TRUE(OldLayer(picture)->IsVisible());
    EXPECT_GT(OldLayer(picture)->GetAlpha(), 0);
    EXPECT_LT(OldLayer(picture)->GetAlpha(), 255);
  }
  EXPECT_GT(NewLayer(gauge)->GetX(), rest);
  EXPECT_LT(NewLayer(gauge)->GetX(), rest + gauge->GetElement()->GetWidth());
  Screenshot("dashboard-tuning-transition");

  Wait(300ms);
  for (const CAnimatedImage* picture : pictures) {
    EXPECT_FALSE(picture->IsInTransition());
    EXPECT_FALSE(OldLayer(picture)->IsVisible());
  }
  EXPECT_EQ(NewLayer(gauge)->GetX(), rest);
  Screenshot("dashboard-tuning");

  Click(kPreviousLevel);
  EXPECT_EQ(gauge->GetImage(), kPictureTuningGaugeNormal);
  EXPECT_TRUE(gauge->IsInTransition());
}

// A board that keeps its profile apart from the settings learns of the defaults only from the next save, so the page
// shows what the defaults mean rather than asking the board.
TEST_F(DashboardTest, LoadedDefaultsShowTheMemoryProfilesOff) {
  static BoardFeatureProtocol feature{
      .GetSupport = []() -> uint8_t { return BoardFeatureProtocol::kFirstProfile; },
      .Select = [](uint8_t) {},
      .GetSelection = [](uint8_t* index) { *index = 0; },
      .description = u"DDR4-3200 CL16",
  };
  ASSERT_EQ(InstallProtocol(&feature), EFI_SUCCESS);
  Post(RefreshDashboard);
  EXPECT_THAT(Texts(), Contains("DDR4-3200 CL16"));

  Press(SCAN_F5);
  Press(u'\r');
  EXPECT_THAT(Texts(), Not(Contains("DDR4-3200 CL16")));
  EXPECT_THAT(Texts(), Contains("Disabled"));
}

// F6's curve, dragged by a point of the manual profile: its bubble's second line is the longer one in most languages,
// and at a fixed width it wrapped and left its number alone on a third line.
TEST_F(DashboardTest, TheFanCurvesDragBubbleHoldsItsTwoLinesInEveryLanguage) {
  constexpr gfx::Point kManual{667, 590};
  constexpr gfx::Point kSecondPoint{582, 377};
  Press(SCAN_F6);
  Click(kManual);
  gfx::Point at = kSecondPoint;
  const auto bubbleHeight = [&at](const char* language) {
    DisplayLanguage = language;
    MoveTo(at);
    ButtonDown();
    at.y += at.y == kSecondPoint.y ? -20 : 20;
    MoveTo(at);
    Settle();
    const CElement& bubble = *GetCompositor().GetTooltipElement();
    const int32_t height = bubble.IsVisible() ? bubble.GetHeight() : 0;
    ButtonUp();
    Settle();
    return height;
  };
  const int32_t english = bubbleHeight("en-US");
  ASSERT_GT(english, 0);
  for (const char* language : {"fr-FR", "es-ES", "ru-RU", "de-DE", "ja-JP"}) {
    EXPECT_EQ(bubbleHeight(language), english) << language;
  }
  Screenshot("fan-curve-bubble");
}

// The top bar's clock in Russian on a Monday, whose name is the longest of the weekdays: it is shown whole, and the
// time beside it too.
TEST_F(DashboardTest, TheClockShowsALongWeekdayWhole) {
  EFI_TIME monday{.Year = 2026, .Month = 12, .Day = 28, .Hour = 15, .Minute = 58};
  ASSERT_EQ(gRT->SetTime(&monday), EFI_SUCCESS);
  DisplayLanguage = "ru-RU";
  Wait(1500ms);
  CClockDisplay* clock = nullptr;
  DashboardRoot->ForEach([&](ItemNode& item) {
    if (item.type == WIDGET_CLOCK) clock = static_cast<CClockDisplay*>(item.widget);
  });
  ASSERT_NE(clock, nullptr);
  const CTextLabel* weekday = clock->GetWeekdayLabel();
  ASSERT_EQ(weekday->GetText(), u"Понедельник");
  EXPECT_LE(weekday->GetTextWidth(), weekday->GetElement()->GetWidth());
  const CElement* time = clock->GetTimeLabel()->GetElement();
  EXPECT_GE(time->GetX(), weekday->GetElement()->GetX() + weekday->GetElement()->GetWidth());
  EXPECT_LE(time->GetX() + clock->GetTimeLabel()->GetTextWidth(), clock->GetElement()->GetWidth());
  Screenshot("clock-long-weekday");
}

// A language chosen in the top bar's list reaches the clock with the rest of the page; its weekday stayed in the old
// language until the clock's next tick.
TEST_F(DashboardTest, AChosenLanguageReachesTheClockAtOnce) {
  EFI_TIME monday{.Year = 2026, .Month = 12, .Day = 28, .Hour = 15, .Minute = 58};
  ASSERT_EQ(gRT->SetTime(&monday), EFI_SUCCESS);
  Wait(1500ms);
  const auto* clock = static_cast<CClockDisplay*>(ItemOf(DashboardRoot, 0).widget);
  const CTextLabel* weekday = clock->GetWeekdayLabel();
  ASSERT_EQ(weekday->GetText(), u"Monday");

  const auto language = [](std::string_view code) {
    return std::ranges::find(LanguageList, code, &LanguageEntry::code) - LanguageList.begin();
  };
  const auto steps = language("ru-RU") - language(DisplayLanguage);
  ASSERT_GT(steps, 0);
  Post([] { FocusItem(ItemOf(DashboardRoot, STR_LANGUAGE_BUTTON)); });
  Press(u'\r');
  for (auto step = steps; step > 0; --step) Press(SCAN_DOWN);
  Press(u'\r');
  ASSERT_EQ(DisplayLanguage, "ru-RU");
  EXPECT_EQ(weekday->GetText(), u"Понедельник");
}

// What a popup or page was opened from, by its button or by a key pressed there, has the focus again when it closes;
// the clock had it, so that the next Enter opened the date and time.
TEST_F(DashboardTest, TheFocusGoesBackToWhatOpenedAPopupOrAPage) {
  struct Case {
    const char* what;
    bool inShell;
    EFI_STRING_ID opener;  // 0: the clock
    EFI_SCAN_CODE key;     // SCAN_NULL: Enter on the opener
    bool choose = false;   // a row of the list is chosen, rather than the key below pressed
    EFI_SCAN_CODE back = SCAN_ESC;
  };
  const Case cases[] = {
      {"the language list", false, STR_LANGUAGE_BUTTON, SCAN_NULL},
      {"the LED list", false, STR_LED_BUTTON, SCAN_NULL},
      {"a choice of the LED list", false, STR_LED_BUTTON, SCAN_NULL, true},
      {"the boot menu's button", false, STR_DASH_BOOT_MENU, SCAN_NULL},
      {"F8", false, STR_DASH_DEFAULTS, SCAN_F8},
      {"the fan page's button", false, STR_DASH_FAN_CONTROL, SCAN_NULL},
      {"F6", false, STR_DASH_SAVE_AND_EXIT, SCAN_F6},
      {"a choice of the language list", false, STR_LANGUAGE_BUTTON, SCAN_NULL, true},
      {"F7 and F7 again", false, STR_DASH_DEFAULTS, SCAN_F7, false, SCAN_F7},
      {"the clock in the shell", true, 0, SCAN_NULL},
  };
  for (const Case& test : cases) {
    if (test.inShell) Post(ShowAdvancedShell);
    ItemNode& opener = ItemOf(test.inShell ? ShellRoot : DashboardRoot, test.opener);
    Post([&opener] { ASSERT_TRUE(FocusItem(opener)); });
    const ItemNode* shown = DisplayedPage;
    test.key == SCAN_NULL ? Press(u'\r') : Press(test.key);
    ASSERT_NE(DisplayedPage, shown) << test.what << " opened nothing";
    if (test.choose) {
      Press(SCAN_DOWN);
      Press(u'\r');
    } else {
      Press(test.back);
    }
    ASSERT_EQ(DisplayedPage, shown) << test.what;
    EXPECT_EQ(Focused(), opener.Element()) << test.what;
  }
}

// The boot list is built anew each time that the dashboard is shown again: a focused entry is found again by its
// option, where the focus went to the clock.
TEST_F(DashboardTest, AFocusedBootEntryHasTheFocusAgain) {
  ASSERT_TRUE(LeaveSetup());
  AddBootOptions();
  EnterSetup();
  struct Case {
    const char* what;
    std::vector<std::variant<EFI_SCAN_CODE, char16_t>> keys;
  };
  const Case cases[] = {
      {"F7 and F7 again", {SCAN_F7, SCAN_F7}},
      {"a choice of the LED list", {SCAN_F4, SCAN_DOWN, u'\r'}},
  };
  for (const Case& test : cases) {
    const ItemNode* box = nullptr;
    DashboardRoot->ForEach([&](ItemNode& item) {
      if (item.type == WIDGET_BOX) box = &item;
    });
    ASSERT_TRUE(box && box->children.size() >= 2) << "the board boots from two options at least";
    const uint16_t option = box->children[1]->descriptor.tag;
    Post([&] { ASSERT_TRUE(FocusItem(*box->children[1])); });
    for (const auto& key : test.keys) std::visit([this](auto code) { Press(code); }, key);
    ASSERT_TRUE(DashboardRoot.IsDisplayed()) << test.what;
    const CElement* focused = Focused();
    const ItemNode* entry = nullptr;
    for (const auto& child : box->children) {
      if (child->Element() == focused) entry = child.get();
    }
    ASSERT_TRUE(entry) << test.what;
    EXPECT_EQ(entry->descriptor.tag, option) << test.what;
  }
}

// A language or LED chosen from the top bar shows the page again in that language with the level that the user
// stepped and the boot order that they dragged, which are what the next save stores. The page used to be synchronised
// with the stored settings, so it showed the old ones while the dragged order was saved all the same.
TEST_F(DashboardTest, AChoiceInATopBarListKeepsTheSteppedLevelAndTheDraggedOrder) {
  ASSERT_TRUE(LeaveSetup());
  AddBootOptions();
  EnterSetup();
  const ItemNode* box = nullptr;
  DashboardRoot->ForEach([&](ItemNode& item) {
    if (item.type == WIDGET_BOX) box = &item;
  });
  ASSERT_TRUE(box);
  const auto shownOrder = [box] {
    std::vector<uint16_t> order;
    for (const CElement* row = box->widget->GetContentElement()->GetFirstChild(); row; row = row->GetNextSibling()) {
      for (const auto& entry : box->children) {
        if (entry->Element() == row) order.push_back(entry->descriptor.tag);
      }
    }
    return order;
  };
  ASSERT_GE(shownOrder().size(), 2u) << "the board boots from two options at least";

  struct Case {
    const char* what;
    EFI_STRING_ID opener;
    const char* level;
  };
  for (const Case& test :
       {Case{"LED", STR_LED_BUTTON, "BRIX Optimal"}, Case{"language", STR_LANGUAGE_BUTTON, nullptr}}) {
    const OptionOrder cached = DecodeOrder(CurrentValueCache[SETUP_VAR_BOOT_ORDER]);
    const std::vector<uint16_t> start = shownOrder();
    Click(TuningPictures()[1]->GetElement());
    const gfx::Point grip = Center(box->widget->GetContentElement()->GetFirstChild());
    Drag(grip, {grip.x, grip.y + 30});
    const std::vector<uint16_t> dragged = shownOrder();
    ASSERT_NE(dragged, start) << test.what;
    const std::vector<std::string> texts = Texts();

    Post([&] { FocusItem(ItemOf(DashboardRoot, test.opener)); });
    Press(u'\r');
    Press(SCAN_DOWN);
    Press(u'\r');
    ASSERT_TRUE(DashboardRoot.IsDisplayed()) << test.what;
    EXPECT_EQ(shownOrder(), dragged) << test.what;
    if (test.level) {
      EXPECT_THAT(Texts(), Contains(test.level)) << test.what;
    } else {
      EXPECT_NE(Texts(), texts) << "the page in the new language";
    }
    const uint8_t stepped = TuningLevelGetter().value_or(0xFF);
    Post(ShowAdvancedShell);
    EXPECT_NE(TuningLevelGetter().value_or(0xFF), stepped) << test.what << ": the stepped level is stored";
    EXPECT_EQ(DecodeOrder(CurrentValueCache[SETUP_VAR_BOOT_ORDER]), MergeBootOrder(cached, dragged)) << test.what;
    Post(RefreshDashboard);
  }
}

// F4's list gives the focus back to the element that had it when the key was pressed, wherever Tab had taken it since
// the last popup: it went back to the button of the language popup chosen before.
TEST_F(DashboardTest, F4GivesTheFocusBackToTheElementThatHadIt) {
  Press(u'\t');
  Press(u'\r');  // the language popup
  Press(u'\r');  // its current language
  for (int press = 0; press < 3; ++press) Press(u'\t');
  const CElement* before = Focused();
  ASSERT_TRUE(before);
  Press(SCAN_F4);
  ASSERT_NE(Focused(), before) << "the list has the focus";
  Press(SCAN_ESC);
  EXPECT_EQ(Focused(), before);
}

// Tab walks every element of the page, each group element by element, and every round the same way: the groups used
// to be entered at the element that had the focus last, their last one after the first round.
TEST_F(DashboardTest, EveryRoundOfTabVisitsEveryElement) {
  const auto round = [] {
    std::vector<const CElement*> visited;
    const CElement* first = Focused();
    for (int press = 0; press < 200; ++press) {
      Press(u'\t');
      if (Focused() == first) break;
      visited.push_back(Focused());
    }
    return visited;
  };
  const std::vector<const CElement*> first = round();
  ASSERT_GT(first.size(), 10u);
  EXPECT_EQ(round(), first);
  EXPECT_EQ(round(), first);
}

}  // namespace

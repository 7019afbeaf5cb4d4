// Every type that the factory makes, bound as the item layer binds it, drawn, and used by keyboard and pointer in each
// of its states. The sanitizers watch; the screenshots are there to be looked at.
#include <gtest/gtest.h>

#include <string>

#include "gui/widgets/factory.h"
#include "gui/widgets/widget.h"
#include "tests/gui/widgets/widget_fixture.h"

namespace {

// AreaShowsAnything takes a pixel of any other colour as drawn by the widget, so no colour in Look
// may equal this one.
constexpr gfx::Color kBackdrop = 0xFF2B2C2D;

// The name becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores and wants each name once. It also goes into the names of the screenshots.
struct TypeCase {
  const char* name;
  WIDGET_TYPE type;
  WIDGET_VALUE_KIND kind = VALUE_NONE;
  WidgetValue value = {};
  WidgetContent content = {};
  bool draws = true;   // shows something of its own with the look below
  bool hosts = false;  // takes child widgets
};

TypeCase Host(const char* name, WIDGET_TYPE type) { return {.name = name, .type = type, .hosts = true}; }

std::vector<TypeCase> Cases() {
  const OptionListContent options{.options = {{u"Enabled"}, {u"Disabled"}, {u"Auto"}}};
  // The braces zero the fields not set below. The values include the last day of a month, an hour
  // past noon, and a minute and second of one digit.
  EFI_TIME time{};
  time.Year = 2024;
  time.Month = 1;
  time.Day = 31;
  time.Hour = 13;
  time.Minute = 5;
  time.Second = 9;
  // Most entries are filled by position, so the order of TypeCase's fields matters here: tree_node
  // has to spell out its empty content and draws in order to reach hosts.
  return {
      {"text", WIDGET_TEXT, VALUE_TEXT, std::u16string(u"Boot Configuration")},
      {"button", WIDGET_BUTTON, VALUE_TEXT, std::u16string(u"Save Changes")},
      {"toggle_switch", WIDGET_TOGGLE_SWITCH, VALUE_BOOLEAN, uint64_t{1}},
      {"option_list", WIDGET_OPTION_LIST, VALUE_OPTION, uint64_t{1}, options},
      {"image", WIDGET_IMAGE},
      {"edit_box", WIDGET_EDIT_BOX, VALUE_UINT8, uint64_t{42},
       NumericRangeContent{.minimum = 10, .maximum = 200, .step = 5}},
      {"password_box", WIDGET_EDIT_BOX, VALUE_PASSWORD, std::u16string(),
       TextRangeContent{.minimumLength = 0, .maximumLength = 16}},
      {"drop_down", WIDGET_DROP_DOWN, VALUE_OPTION, uint64_t{0}, options},
      {"dial_gauge", WIDGET_DIAL_GAUGE, VALUE_UINT16, uint64_t{60}},
      {"date_picker", WIDGET_DATE_PICKER, VALUE_DATE, time},
      {"time_picker", WIDGET_TIME_PICKER, VALUE_TIME, time},
      {"value_bar", WIDGET_VALUE_BAR, VALUE_UINT8, uint64_t{50}},
      {"standalone_option", WIDGET_STANDALONE_OPTION, VALUE_TEXT, std::u16string(u"Enabled")},
      {"clock", WIDGET_CLOCK},
      {"line_graph", WIDGET_LINE_GRAPH, VALUE_UINT16, uint64_t{30}},
      {"captioned_image", WIDGET_CAPTIONED_IMAGE, VALUE_CAPTION, std::u16string(u"Drive 0")},
      {"separator", WIDGET_SEPARATOR},
      {"busy_spinner", WIDGET_BUSY_SPINNER},
      {"animated_image", WIDGET_ANIMATED_IMAGE},
      {"image_button", WIDGET_IMAGE_BUTTON},
      {"tree_caption", WIDGET_TREE_CAPTION, VALUE_TEXT, std::u16string(u"Storage")},
      Host("page", WIDGET_PAGE),
      Host("vertical_list", WIDGET_VERTICAL_LIST),
      Host("horizontal_list", WIDGET_HORIZONTAL_LIST),
      Host("tile", WIDGET_TILE),
      Host("slide_out_list", WIDGET_SLIDE_OUT_LIST),
      Host("flow", WIDGET_FLOW),
      Host("box", WIDGET_BOX),
      {"tree_node", WIDGET_TREE_NODE, VALUE_TEXT, std::u16string(u"Advanced"), {}, true, true},
      Host("popup_page", WIDGET_POPUP_PAGE),
      Host("setup_page", WIDGET_SETUP_PAGE),
  };
}

// The look of a themed row: every state has its own colours.
const std::vector<ItemProperty>& Look() {
  // Built on the first call and shared by every case after it. The area spans 300 to 700 by 300 to
  // 340, which leaves the screen's corner free as a place to park the pointer.
  static const std::vector<ItemProperty> look = {
      {PROP_X, 300},
      {PROP_Y, 300},
      {PROP_WIDTH, 400},
      {PROP_HEIGHT, 40},
      {PROP_TEXT_COLOR, 0xFFFFFFFF},
      {PROP_FOCUS_TEXT_COLOR, 0xFF000000},
      {PROP_DISABLED_TEXT_COLOR, 0xFF808080},
      {PROP_BACKGROUND_COLOR, 0xFF3A3B3C},
      {PROP_FOCUS_BACKGROUND_COLOR, 0xFF1CECFE},
      {PROP_HOVER_BACKGROUND_COLOR, 0xFF4A4B4C},
      {PROP_DISABLED_BACKGROUND_COLOR, 0xFF333333},
      {PROP_FRAME_COLOR, 0xFF1CECFE},
      {PROP_FILL_COLOR, 0xFFF08040},
  };
  return look;
}

class EveryType : public WidgetFixture, public testing::WithParamInterface<TypeCase> {
 protected:
  // Added before the widget exists, so it lies beneath it and covers whatever the root shows by
  // itself.
  EveryType() { AddElement(Root(), {0, 0, 1024, 768}, kBackdrop); }

  static bool AreaShowsAnything(const CElement* element) {
    const gfx::Rect area = element->GetScreenRect();
    // Looks at every second pixel in both directions and stops at the first that differs, so a 400
    // by 40 area costs at most 4000 reads. A single pixel between the samples can be missed, and
    // an empty area counts as showing nothing.
    for (int32_t y = area.top; y < area.bottom; y += 2) {
      for (int32_t x = area.left; x < area.right; x += 2) {
        if (ScreenPixel(x, y) != kBackdrop) return true;
      }
    }
    return false;
  }

  void Shoot(const std::string& state) { Screenshot("every-type-" + std::string(GetParam().name) + "-" + state); }

  int reports_ = 0;
};

TEST_P(EveryType, IsDrawnAndUsedInEachState) {
  const TypeCase& type = GetParam();
  CWidget* widget = CreateWidget(type.type, Root());
  ASSERT_NE(widget, nullptr);
  // Held weakly because a click may make the widget remove itself. The handle then reads as null,
  // while the raw widget pointer would dangle, so the handle is checked before the widget is used
  // again.
  const Weak<CElement> element = widget->GetElement();
  widget->SetContext(Context());
  widget->ApplyProperties(Look());
  widget->SetEventCallback([this](ItemDescriptor*, WidgetEvent&) { ++reports_; });
  // The content goes in ahead of the value, so an option's index or a number arrives when the
  // options or the range are already there.
  widget->SetItemData(type.content);
  widget->SetValueKind(type.kind);
  widget->SetValue(type.value);
  // A host without a content element gets no children and is tested as it is.
  if (type.hosts && widget->GetContentElement()) {
    // Three buttons of height 40 placed 45 apart start at 0, 45 and 90. The last ends at 130, well
    // past the 40 that Look gives the host, so a host also meets content larger than itself.
    for (int i = 0; i < 3; ++i) {
      CWidget* child = CreateWidget(WIDGET_BUTTON, widget->GetContentElement());
      child->SetContext(Context());
      child->ApplyProperties(std::vector<ItemProperty>{{PROP_X, 0},
                                                       {PROP_Y, 45 * i},
                                                       {PROP_WIDTH, 120},
                                                       {PROP_HEIGHT, 40},
                                                       {PROP_TEXT_COLOR, 0xFFFFFFFF},
                                                       {PROP_BACKGROUND_COLOR, 0xFF505152},
                                                       {PROP_FOCUS_BACKGROUND_COLOR, 0xFF1CECFE}});
      child->SetValueKind(VALUE_TEXT);
      child->SetValue(std::u16string(u"Row ") + char16_t(u'1' + i));
      child->SetFocusable(true);
      child->SetState(WidgetState::kNormal);
      child->RegisterFocus();
    }
  }
  widget->SetFocusable(true);
  widget->SetState(WidgetState::kNormal);
  // Registered last, once the widget is focusable and in its normal state, in the same order as
  // the children above.
  widget->RegisterFocus();
  Shoot("normal");
  if (type.draws) {
    EXPECT_TRUE(AreaShowsAnything(element)) << type.name << " draws nothing";
  }

  GetApplication().SetFocus(element);
  Shoot("focused");
  MoveTo(Center(element));
  Shoot("hovered");
  // Takes the pointer out of the widget's area, so the keys below act on a row that is focused but
  // not hovered.
  MoveTo({5, 5});

  // The keys that any row can get, then the pointer: nothing may break, whatever the widget makes of them.
  Press(SCAN_DOWN);
  Press(SCAN_UP);
  Press(u'+');
  Press(u'-');
  Press(u'\r');
  Shoot("entered");
  // Pressed twice, as one Esc may close just the innermost of the things that Enter opened. The
  // click should find the widget itself.
  Press(SCAN_ESC);
  Press(SCAN_ESC);
  // The keys alone must not have removed the widget. After the click that is allowed, and the test
  // ends early there.
  ASSERT_NE(element.Get(), nullptr);
  Click(element.Get());
  Shoot("clicked");
  Press(SCAN_ESC);
  Press(SCAN_ESC);
  if (!element) return;  // it took itself away, as a choice may
  // With the area from Look the centre is at 500, 320, so the drag ends at 560, 350, below the
  // bottom edge at 340. The button is thus released outside the widget.
  Drag(Center(element), {Center(element).x + 60, Center(element).y + 30});
  Press(SCAN_HOME);
  Press(SCAN_END);
  Press(SCAN_PAGE_DOWN);
  Press(SCAN_PAGE_UP);
  Press(SCAN_ESC);

  // Enter and a click are sent to the disabled widget as well. There is no check on their effect:
  // the point is that they do no harm.
  widget->SetState(WidgetState::kDisabled);
  Shoot("disabled");
  Press(u'\r');
  Click(element.Get());
  Press(SCAN_ESC);
  widget->SetState(WidgetState::kHidden);
  Settle();
  EXPECT_FALSE(element->IsVisible());
  // Removed by the test while hidden. The Settle after it lets the application run on without the
  // widget, which would bring out a reference left behind.
  Root()->RemoveChild(element);
  Settle();
}

INSTANTIATE_TEST_SUITE_P(Factory, EveryType, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TypeCase>& info) { return std::string(info.param.name); });

TEST(Factory, MakesNothingForNoTypeAndUnknownTypes) {
  // Null is the factory's answer to a type it cannot make, which is why the test above asserts the
  // pointer before using it.
  EXPECT_EQ(CreateWidget(WIDGET_NONE, nullptr), nullptr);
  EXPECT_EQ(CreateWidget(static_cast<WIDGET_TYPE>(4242), nullptr), nullptr);
}

}  // namespace

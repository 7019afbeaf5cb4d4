/*
 * Drives the editors and items of a setup page with simulated pointer and key input and checks the
 * events, texts, sizes and colours that result. A widget that comes from Make already holds the
 * focus, and its events collect in events_ in order of arrival. That list keeps growing during a
 * test, so a check either counts from the start or clears it first. Two tests make widgets through
 * CreateWidget instead and connect the event callback themselves.
 */
#include <gmock/gmock.h>

#include "gui/runtime/image_store.h"
#include "gui/widgets/editors/date_time_picker.h"
#include "gui/widgets/editors/drop_down.h"
#include "gui/widgets/editors/edit_box.h"
#include "gui/widgets/editors/toggle_switch.h"
#include "gui/widgets/factory.h"
#include "gui/widgets/items/button_item.h"
#include "gui/widgets/items/option_item.h"
#include "gui/widgets/items/text_item.h"
#include "tests/gui/widgets/editor_fixture.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class Items : public EditorFixture {
 protected:
  // Keeps the order of arrival and drops the rest of the event, so one ElementsAre checks order,
  // count and the absence of other events together.
  std::vector<uint32_t> Codes() const {
    std::vector<uint32_t> codes;
    for (const WidgetEvent& event : events_) codes.push_back(event.code);
    return codes;
  }
};

TEST_F(Items, ASwitchAsksForTheOtherValueOnlyFromTheOtherHalf) {
  // With storing off, the report of a new value is a request that nobody answers, so the switch
  // must keep showing on until the test itself calls SetValue.
  storesValues_ = false;
  constexpr ItemProperty kStyle[] = {{PROP_TEXT_COLOR, 0xFFFFFFFF}};
  auto* toggle =
      Make<CToggleSwitch>({100, 100, 196, 128}, {.properties = kStyle, .kind = VALUE_BOOLEAN, .value = uint64_t{1}});
  EXPECT_TRUE(toggle->IsOn());
  // The switch spans x 100 to 196, so its middle is 148. The left half stands for the value it
  // already has, and 148 itself asks for nothing either; 180 is in the right half and asks for 0.
  Click({120, 114});
  Click({148, 114});
  EXPECT_TRUE(Reported(EVENT_ACTIVATE).empty());
  Click({180, 114});
  ASSERT_EQ(Reported(EVENT_ACTIVATE).size(), 1u);
  EXPECT_EQ(*Reported(EVENT_ACTIVATE)[0].Number(), 0u);
  // It shows the value only once it is given it.
  EXPECT_TRUE(toggle->IsOn());

  toggle->SetValue(uint64_t{0});
  Press(u'\r');
  EXPECT_EQ(*Reported(EVENT_ACTIVATE).back().Number(), 1u);
  Screenshot("toggle_switch");
}

TEST_F(Items, ASwitchNamesItsHalvesByHowItWasBound) {
  constexpr ItemProperty kNoLabels[] = {{PROP_SWITCH_LABELS, SWITCH_LABELS_NONE}};
  auto* listed = CreateControl<CToggleSwitch>(Root());
  listed->ApplyProperties({});
  auto* valued = CreateControl<CToggleSwitch>(Root());
  valued->SetValueKind(VALUE_BOOLEAN);
  valued->SetValue(uint64_t{1});
  auto* bare = CreateControl<CToggleSwitch>(Root());
  bare->ApplyProperties(kNoLabels);
  const auto halves = [](CToggleSwitch* toggle) {
    std::vector<std::u16string> texts;
    // Reads the labels as shown: hidden children are skipped, and the cast needs the owner of a
    // visible child to be a CTextLabel.
    for (CElement* child : toggle->GetContentElement()->Children()) {
      if (child->IsVisible()) texts.push_back(static_cast<CTextLabel*>(child->GetOwner())->GetText());
    }
    return texts;
  };
  EXPECT_THAT(halves(listed), ElementsAre(u"On", u"Off"));
  EXPECT_THAT(halves(valued), ElementsAre(u"ON", u"OFF"));
  EXPECT_THAT(halves(bare), IsEmpty());
}

// A picture file of the board's volume: the tile of the setup on the front page.
constexpr EFI_GUID kPictureFile = "5DA03A14-28E4-49CF-885B-AB589A477703"_guid;

// A switch comes with faces of its own; the files that its properties name take their place.
TEST_F(Items, ASwitchShowsTheFaceFilesThatItsPropertiesName) {
  const gfx::Bitmap* file = GetImageStore().LoadById(kPictureFile, 0);
  ASSERT_NE(file, nullptr);
  constexpr ItemProperty kFaces[] = {{PROP_SWITCH_ON_FILE, kPictureFile}, {PROP_SWITCH_OFF_FILE, kPictureFile}};
  auto* toggle =
      Make<CToggleSwitch>({100, 100, 196, 128}, {.properties = kFaces, .kind = VALUE_BOOLEAN, .value = uint64_t{1}});
  // Make leaves the switch focused, so the focus is given up to check the plain look. The
  // comparison is by pointer: the store has to hand out the same bitmap for the same id.
  GetApplication().ReleaseFocus(toggle->GetElement());
  Settle();
  EXPECT_EQ(toggle->GetContentElement()->GetImage(), file);
}

TEST_F(Items, AButtonReportsItsHoverBeforeItsActivation) {
  constexpr ItemProperty kStyle[] = {{PROP_REPORT_HOVER, true}, {PROP_TEXT_COLOR, 0xFFFFFFFF}};
  auto* button = Make<CButtonItem>({100, 100, 300, 130}, {.properties = kStyle, .kind = VALUE_STRING, .value = u"Go"});
  // Drops whatever making and focusing the button reported. MoveTo then starts the hover, and the
  // click first ends it and then activates.
  events_.clear();
  MoveTo({150, 115});
  Click({150, 115});
  EXPECT_THAT(Codes(), ElementsAre(EVENT_HOVER_START, EVENT_HOVER_END, EVENT_ACTIVATE));
  EXPECT_EQ(button->GetLabel()->GetText(), u"Go");
}

TEST_F(Items, AButtonThatActsOnFocusIgnoresClicks) {
  constexpr ItemProperty kStyle[] = {{PROP_ACTIVATE_ON_FOCUS, true}};
  Make<CButtonItem>({100, 100, 300, 130}, {.properties = kStyle, .kind = VALUE_STRING, .value = u"Tab"});
  // This activation comes from the focus that Make gives, not from a click.
  EXPECT_EQ(Reported(EVENT_ACTIVATE).size(), 1u);
  Click({150, 115});
  EXPECT_EQ(Reported(EVENT_ACTIVATE).size(), 1u);
}

TEST_F(Items, AnUnfocusableButtonActsOnlyWhenAllowed) {
  auto* button = Make<CButtonItem>({100, 100, 300, 130}, {.kind = VALUE_STRING, .value = u"Go"});
  button->SetFocusable(false);
  events_.clear();
  Press(u'\r');
  EXPECT_THAT(Codes(), IsEmpty());
  // The property takes effect on the existing widget: Activate() now reports although the button
  // is still not focusable.
  constexpr ItemProperty kAllowed[] = {{PROP_ACTIVATE_UNFOCUSABLE, true}};
  button->ApplyProperties(kAllowed);
  button->Activate();
  EXPECT_THAT(Codes(), ElementsAre(EVENT_ACTIVATE));
}

TEST_F(Items, ATextItemFitsItsTextAndReportsClicksWhileEnabled) {
  constexpr ItemProperty kStyle[] = {{PROP_AUTO_SIZE, true}, {PROP_PADDING_X, 6}, {PROP_PADDING_Y, 2}};
  auto* text = Make<CTextItem>({100, 100, 400, 130}, {.properties = kStyle, .kind = VALUE_STRING, .value = u"Hello"});
  const CElement* label = text->GetLabel()->GetElement();
  // The padding counts on both sides: 2 x 6 = 12 across and 2 x 2 = 4 down.
  EXPECT_EQ(text->GetElement()->GetWidth(), label->GetWidth() + 12);
  EXPECT_EQ(text->GetElement()->GetHeight(), label->GetHeight() + 4);
  // Clicks are reported even when the text cannot take the focus; it is the disabled state that
  // stops them, which leaves the list at its single entry.
  text->SetFocusable(false);
  Click(text->GetElement());
  EXPECT_THAT(Codes(), ElementsAre(EVENT_TEXT_CLICK));
  text->SetState(WidgetState::kDisabled);
  Click(text->GetElement());
  EXPECT_THAT(Codes(), ElementsAre(EVENT_TEXT_CLICK));
  text->SetState(WidgetState::kNormal);
  // An empty text collapses to width 0; the 12 px of padding are not added to it.
  text->SetValue(u"");
  EXPECT_EQ(text->GetElement()->GetWidth(), 0);
}

TEST_F(Items, AStandaloneOptionLeavesTabToItsContainer) {
  CElement* host = AddElement(Root(), {100, 100, 400, 200});
  auto* option = static_cast<CStandaloneOptionItem*>(CreateWidget(WIDGET_STANDALONE_OPTION, host));
  ASSERT_NE(option, nullptr);
  // This widget does not come from Make, so the context, callback, value, state and focus that the
  // test relies on are set up by hand.
  option->SetContext(context_);
  option->SetEventCallback([this](ItemDescriptor*, WidgetEvent& event) { events_.push_back(event); });
  option->SetValueKind(VALUE_STRING);
  option->SetValue(u"Alone");
  option->SetFocusable(true);
  option->SetState(WidgetState::kNormal);
  option->RegisterFocus();
  // False hands Tab back to the caller, so that a container can move the focus on; Select is used
  // up and activates.
  EXPECT_FALSE(option->HandleKey(BROWSER_ACTION_NEXT_FIELD));
  EXPECT_TRUE(option->HandleKey(BROWSER_ACTION_SELECT));
  EXPECT_THAT(Codes(), ElementsAre(EVENT_ACTIVATE));
  // Without a context the option reports nothing: Select is sent again and the list still holds
  // the one activation.
  option->SetContext(nullptr);
  option->HandleKey(BROWSER_ACTION_SELECT);
  EXPECT_THAT(Codes(), ElementsAre(EVENT_ACTIVATE));
}

TEST_F(Items, EveryEditorOfTheFactoryCanBeMade) {
  for (const WIDGET_TYPE type : {WIDGET_TEXT, WIDGET_BUTTON, WIDGET_TOGGLE_SWITCH, WIDGET_OPTION_LIST, WIDGET_EDIT_BOX,
                                 WIDGET_DROP_DOWN, WIDGET_DATE_PICKER, WIDGET_TIME_PICKER, WIDGET_STANDALONE_OPTION}) {
    CWidget* widget = CreateWidget(type, Root());
    ASSERT_NE(widget, nullptr) << type;
    // Empty properties, value and item data have to be accepted by each type listed, and no
    // context is set either. The keys come first while the widget is disabled, then Escape in the
    // normal state.
    widget->ApplyProperties({});
    widget->SetValue({});
    widget->SetItemData({});
    widget->SetEventCallback([this](ItemDescriptor*, WidgetEvent& event) { events_.push_back(event); });
    widget->SetState(WidgetState::kDisabled);
    for (const BROWSER_ACTION key : {BROWSER_ACTION_SELECT, BROWSER_ACTION_PLUS, BROWSER_ACTION_END}) {
      widget->HandleKey(key);
    }
    widget->SetState(WidgetState::kNormal);
    widget->HandleKey(BROWSER_ACTION_ESCAPE);
  }
  Settle();
  // Without a value or content, none of them has anything to report.
  EXPECT_THAT(Reported(EVENT_ACTIVATE), IsEmpty());
}

}  // namespace

namespace {

// One table serves all four editors. The disabled text colour 0xFF7C8185 and the disabled frame
// 0xFF393B3D are repeated in the checks of the test below, so they have to change together.
constexpr ItemProperty kFieldLook[] = {{PROP_FONT_SIZE, 14},
                                       {PROP_TEXT_ALIGN, TEXT_VALIGN_CENTER},
                                       {PROP_LABEL_X, 8},
                                       {PROP_TEXT_COLOR, 0xFFFFFFFF},
                                       {PROP_FOCUS_TEXT_COLOR, 0xFF1CECFE},
                                       {PROP_HOVER_TEXT_COLOR, 0xFFFFFFFF},
                                       {PROP_HOVER_FOCUS_TEXT_COLOR, 0xFF1CECFE},
                                       {PROP_DISABLED_TEXT_COLOR, 0xFF7C8185},
                                       {PROP_PAINT_SHADOW, false},
                                       {PROP_FRAME_COLOR, 0xFF55595C},
                                       {PROP_FOCUS_FRAME_COLOR, 0xFF1CECFE},
                                       {PROP_HOVER_FRAME_COLOR, 0xFFB4B9BD},
                                       {PROP_DISABLED_FRAME_COLOR, 0xFF393B3D},
                                       {PROP_FILL_COLOR, 0xFF141516},
                                       {PROP_DISABLED_FILL_COLOR, 0xFF1D1E1F}};

// Each editor in each of its looks, side by side, for the eye; the colours of the looks are checked.
TEST_F(Items, EveryEditorShowsEachOfItsLooks) {
  OptionListContent options;
  options.options = {{u"Enabled"}, {u"Disabled"}};
  // The order matters: index 0 to 3 is also the column in rows, and the casts in the checks at the
  // end rely on it.
  const std::array<Binding, 4> bindings = {
      Binding{.properties = kFieldLook, .content = options, .kind = VALUE_OPTION, .value = uint64_t{0}},
      Binding{.properties = kFieldLook,
              .content = TextRangeContent{.minimumLength = 0, .maximumLength = 12},
              .kind = VALUE_STRING,
              .value = u"Text"},
      Binding{.properties = kFieldLook, .kind = VALUE_BOOLEAN, .value = uint64_t{1}},
      Binding{.properties = kFieldLook, .kind = VALUE_DATE, .value = EFI_TIME{.Year = 2024, .Month = 1, .Day = 31}},
  };
  const std::array<const char*, 4> looks = {"normal", "focused", "hovered", "disabled"};
  std::array<std::array<CLabelWidget*, 4>, 4> rows = {};
  for (size_t look = 0; look < looks.size(); ++look) {
    const int32_t y = 100 + static_cast<int32_t>(look) * 60;
    rows[look] = {
        Make<CDropDown>({40, y, 260, y + 28}, bindings[0]),
        Make<CEditBox>({280, y, 500, y + 28}, bindings[1]),
        Make<CToggleSwitch>({520, y, 616, y + 28}, bindings[2]),
        Make<CDatePicker>({640, y, 860, y + 28}, bindings[3]),
    };
  }
  // The date picker in the last row was made last and so holds the focus, which would mix into the
  // disabled look.
  GetApplication().ReleaseFocus(rows[3][3]->GetElement());
  // Only one widget can hold the focus: the others are told directly, as a container tells the one that it lights.
  for (CLabelWidget* widget : rows[1]) widget->OnFocus();
  for (CLabelWidget* widget : rows[2]) widget->OnPointerEnter({});
  for (CLabelWidget* widget : rows[3]) widget->SetState(WidgetState::kDisabled);
  const auto& disabled = rows[3];
  Settle();
  Screenshot("editor_looks");
  EXPECT_EQ(static_cast<CDropDown*>(disabled[0])->GetLabel()->GetElement()->GetForegroundColor(), 0xFF7C8185u);
  EXPECT_EQ(static_cast<CEditBox*>(disabled[1])->GetLabel()->GetElement()->GetForegroundColor(), 0xFF7C8185u);
  EXPECT_EQ(disabled[1]->GetPanel().frame, 0xFF393B3Du);
  EXPECT_EQ(static_cast<CDatePicker*>(disabled[3])->GetLabel()->GetElement()->GetForegroundColor(), 0xFF7C8185u);
}

}  // namespace

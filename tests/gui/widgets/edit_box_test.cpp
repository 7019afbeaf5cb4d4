/*
 * Types into an edit box and checks what it shows, what it commits and when it refuses, for
 * numbers, strings and passwords. A test binds a box with MakeBox and must store it in box_, since
 * the helpers read the box from there. Typed characters change the pending text, and an activation
 * is reported when Enter, plus, minus, a loss of focus or CommitPendingEdit takes the edit. The
 * fixture then sets the reported value back into the box, unless a test turns that off or installs
 * a callback of its own.
 */
#include "gui/widgets/editors/edit_box.h"

#include <gmock/gmock.h>

#include "gui/binding/page_display.h"
#include "gui/runtime/keyboard_bridge.h"
#include "tests/gui/widgets/editor_fixture.h"

namespace {

using testing::ElementsAre;

// This also decides how typing begins. In the tests that use it the first character replaces the
// old text, so 13 typed over 100 reads 13. Without it characters are added at the end, so 92 typed
// after 1 reads 192.
constexpr ItemProperty kCommitsOnLeave[] = {{PROP_COMMIT_ON_LEAVE, true}};

class EditBox : public EditorFixture {
 protected:
  CEditBox* MakeBox(const Binding& binding) {
    // This has to happen before Make, which hands the context to the widget.
    context_ = nullptr;
    return Make<CEditBox>({100, 100, 350, 128}, binding);
  }

  std::u16string Shown() const { return box_->GetLabel()->GetText(); }

  std::vector<uint64_t> Committed() const {
    std::vector<uint64_t> numbers;
    for (const WidgetEvent& event : Reported(EVENT_ACTIVATE)) numbers.push_back(*event.Number());
    return numbers;
  }

  // The notices about numbers out of range, which the user dismisses. The page that shows them then gives the box the
  // focus again.
  int DismissNotices() {
    int notices = 0;
    // The limit of five ends the loop even if a notice does not close. The caller's check of the
    // count then fails instead of the test hanging.
    while (ModalDialogRunning && notices < 5) {
      ++notices;
      Press(u'\r');
    }
    // The box is registered as focusable again before it gets the focus, so that the next text
    // typed by the test reaches it.
    GetApplication().AddFocusable(box_->GetElement(), true);
    GetApplication().SetFocus(box_->GetElement());
    Settle();
    return notices;
  }

  CEditBox* box_ = nullptr;
};

TEST_F(EditBox, ARangeSnapsDownToItsStepAndRefusesWhatLiesOutside) {
  box_ = MakeBox(
      {.properties = kCommitsOnLeave,
       .content = NumericRangeContent{.minimum = 10, .maximum = 200, .step = 5, .display = NumberDisplay::kUnsigned},
       .kind = VALUE_UINT8,
       .value = uint64_t{100}});
  // Steps count from the minimum: 13 is 3 above 10, less than one step of 5, so it snaps down to
  // 10.
  Type(u"13\r");
  EXPECT_EQ(Shown(), u"10");
  EXPECT_THAT(Committed(), ElementsAre(10));

  // 7 lies below the minimum. 250 lies above the maximum though it fits the 8-bit kind, so it is
  // the range that refuses it. Each raises one notice and brings back the last good value.
  for (const std::u16string_view wrong : {u"7\r", u"250\r"}) {
    Type(wrong);
    EXPECT_EQ(DismissNotices(), 1) << "for " << testing::PrintToString(std::u16string(wrong));
    EXPECT_EQ(Shown(), u"10");
  }
  EXPECT_THAT(Committed(), ElementsAre(10));

  box_->SetValue(uint64_t{195});
  Press(u'+');
  EXPECT_EQ(Shown(), u"200");
  Press(u'+');
  EXPECT_EQ(Shown(), u"200");
  // Plus at the maximum leaves 200 in place but still reports it, hence the second 200. Setting
  // 195 from the test reports nothing.
  EXPECT_THAT(Committed(), ElementsAre(10, 200, 200));
  Press(u'-');
  EXPECT_EQ(Shown(), u"195");
}

TEST_F(EditBox, TypingIntoANumberBoxThatHoldsOnlyZeroReplacesTheZero) {
  const struct {
    uint64_t start;
    std::u16string_view typed;
    std::u16string_view shown;
  } cases[] = {{0, u"192", u"192"}, {0, u"0", u"0"}, {0, u"07", u"7"}, {1, u"92", u"192"}, {0, u"\b5", u"5"}};
  for (const auto& test : cases) {
    // Each round adds a box over the earlier ones, and Make gives the newest the focus, so the
    // typing goes to it.
    box_ = MakeBox({.content = NumericRangeContent{.minimum = 0, .maximum = 255, .step = 1},
                    .kind = VALUE_UINT8,
                    .value = uint64_t{test.start}});
    Type(test.typed);
    EXPECT_EQ(Shown(), test.shown) << "typing " << testing::PrintToString(std::u16string(test.typed));
  }
}

TEST_F(EditBox, AHexadecimalBoxTakesOnlyHexadecimalDigits) {
  box_ = MakeBox(
      {.properties = kCommitsOnLeave,
       .content =
           NumericRangeContent{.minimum = 0, .maximum = 0xFFFF, .step = 0, .display = NumberDisplay::kHexadecimal},
       .kind = VALUE_UINT16,
       .value = uint64_t{0x20}});
  EXPECT_EQ(Shown(), u"20");
  // The g is dropped without ending the edit, and the a is shown as a capital: 1ga becomes 1A. The
  // step of 0 leaves the number as typed.
  Type(u"1ga\r");
  EXPECT_EQ(Shown(), u"1A");
  ASSERT_THAT(Committed(), ElementsAre(0x1A));
  // Two bytes are asked for, and the low one comes first.
  EXPECT_THAT(ValueToStorage(box_->GetValue(), 2), ElementsAre(0x1A, 0x00));
}

TEST_F(EditBox, ASignedRangeWithANegativeMinimumCommits) {
  // The cast turns -128 into 128, which as an unsigned number is above the maximum of 127. The
  // limits must therefore be compared as signed 8-bit numbers, or 7 would be refused with a
  // notice.
  box_ = MakeBox({.content = NumericRangeContent{.minimum = static_cast<uint8_t>(-128), .maximum = 127, .step = 1},
                  .kind = VALUE_INT8,
                  .value = uint64_t{static_cast<uint8_t>(-5)}});
  EXPECT_EQ(Shown(), u"-5");
  Type(u"\b\b7\r");
  EXPECT_EQ(DismissNotices(), 0);
  EXPECT_THAT(Committed(), ElementsAre(7));
}

TEST_F(EditBox, AStringOfTooFewCharactersIsQuietlyRestored) {
  box_ = MakeBox({.properties = kCommitsOnLeave,
                  .content = TextRangeContent{.minimumLength = 3, .maximumLength = 10},
                  .kind = VALUE_STRING,
                  .value = u"old"});
  // Two characters are fewer than the minimum of three. Unlike a number out of range, this raises
  // no notice: the old text returns and nothing is reported.
  Type(u"ab\r");
  EXPECT_EQ(Shown(), u"old");
  EXPECT_EQ(DismissNotices(), 0);
  EXPECT_TRUE(Reported(EVENT_ACTIVATE).empty());

  Type(u"k m!\r");
  const auto committed = Reported(EVENT_ACTIVATE);
  ASSERT_EQ(committed.size(), 1u);
  EXPECT_EQ(*committed[0].Text(), u"k m!");
  EXPECT_EQ(Shown(), u"k m!");
}

TEST_F(EditBox, LeavingAnEditedBoxCommitsIt) {
  box_ = MakeBox({.properties = kCommitsOnLeave,
                  .content = TextRangeContent{.minimumLength = 0, .maximumLength = 8},
                  .kind = VALUE_STRING,
                  .value = u"before"});
  Type(u"after");
  Click({600, 600});
  const auto committed = Reported(EVENT_ACTIVATE);
  ASSERT_EQ(committed.size(), 1u);
  EXPECT_EQ(*committed[0].Text(), u"after");
}

TEST_F(EditBox, PlusAndMinusCommitAStringAndSayWhichKeyDidIt) {
  box_ = MakeBox({.properties = kCommitsOnLeave,
                  .content = TextRangeContent{.minimumLength = 0, .maximumLength = 8},
                  .kind = VALUE_STRING,
                  .value = u"one"});
  std::vector<uint64_t> states;
  // This takes the place of the fixture's callback, so events_ stays empty here. EditKeyState has
  // to be read inside the callback, as it is 0 again afterwards.
  box_->SetEventCallback([&states](ItemDescriptor*, WidgetEvent& event) {
    if (event.code == EVENT_ACTIVATE) states.push_back(EditKeyState);
  });
  Type(u"two+");
  // Minus commits although nothing was typed since plus. The states are 1 for plus and 2 for
  // minus, and neither character enters the text.
  Press(u'-');
  EXPECT_THAT(states, ElementsAre(1, 2));
  EXPECT_EQ(EditKeyState, 0u);
  EXPECT_EQ(Shown(), u"two");
}

// Shift+Tab and control keys arrive with a character of their own, which no stored text may take.
TEST_F(EditBox, ShiftTabAndControlCharactersLeaveTheTextAlone) {
  box_ = MakeBox({.properties = kCommitsOnLeave,
                  .content = TextRangeContent{.minimumLength = 0, .maximumLength = 10},
                  .kind = VALUE_STRING,
                  .value = u"ab"});
  Press(u'\t', EFI_LEFT_SHIFT_PRESSED);
  Press(u'\x01');
  Press(u'\x7F');
  EXPECT_EQ(box_->GetEditText(), u"ab");
  // The c replaces "ab", which shows that the keys above did not begin an edit either. Had one of
  // them done so, the c would have been added to the text.
  Type(u"c\r");
  ASSERT_EQ(Reported(EVENT_ACTIVATE).size(), 1u);
  EXPECT_EQ(*Reported(EVENT_ACTIVATE)[0].Text(), u"c");
}

// The keyboard's window belongs to the editing: moving it, or pressing its frame, leaves the box being edited.
TEST_F(EditBox, MovingTheOnScreenKeyboardNeitherCommitsNorClosesIt) {
  box_ = MakeBox({.properties = kCommitsOnLeave,
                  .content = NumericRangeContent{.minimum = 10, .maximum = 200, .step = 5},
                  .kind = VALUE_UINT8,
                  .value = uint64_t{100}});
  Click(box_->GetElement());
  ASSERT_TRUE(IsOnScreenKeyboardVisible());
  // A 3 is below the minimum of 10, so a commit during the drag would raise a notice, and the
  // check of ModalDialogRunning would catch it. The 5 typed later makes it a valid 35.
  Type(u"3");
  // Works out the point anew at each call, since the drag moves the window and the click after it
  // must hit the new place.
  const auto titleBar = [] {
    const CElement* window = GetKeyboardWindowElement();
    return gfx::Point{window->GetScreenX() + 30, window->GetScreenY() + 4};
  };
  Drag(titleBar(), {titleBar().x - 100, titleBar().y - 50});
  Click(titleBar());
  EXPECT_FALSE(ModalDialogRunning);
  EXPECT_TRUE(box_->IsFocused());
  EXPECT_TRUE(IsOnScreenKeyboardVisible());
  EXPECT_EQ(box_->GetEditText(), u"3");
  Type(u"5\r");
  EXPECT_THAT(Committed(), ElementsAre(35));
}

// Stands for the page: it moves the focus on when a password box passes Enter down.
class FieldHolder final : public CControl {
 public:
  explicit FieldHolder(CElement* parent) : CControl(parent) {}
  bool HandleKey(BROWSER_ACTION action) override {
    keys.push_back(action);
    return action == BROWSER_ACTION_DOWN;
  }
  std::vector<BROWSER_ACTION> keys;
};

TEST_F(EditBox, APasswordShowsOnlyMasksAndReportsEveryKey) {
  // Keeps the callback from setting a reported password back into the box, so what it shows comes
  // from typing and from the test's own SetValue.
  storesValues_ = false;
  box_ = MakeBox(
      {.content = TextRangeContent{.minimumLength = 0, .maximumLength = 20}, .kind = VALUE_PASSWORD, .value = u""});
  auto* holder = CreateControl<FieldHolder>(Root());
  // Moves the box under the holder, so that the keys it passes on reach HandleKey there.
  holder->GetElement()->AppendChild(box_->GetElement());

  Type(u"abc");
  EXPECT_EQ(Shown(), u"***");
  Press(u'\b');
  EXPECT_EQ(Shown(), u"**");
  std::vector<std::pair<uint32_t, char16_t>> keys;
  for (const WidgetEvent& event : events_) {
    // For a key report the code holds a browser action rather than a widget event, which is why
    // Reported leaves such events out and they are gathered here.
    if (event.key) keys.emplace_back(event.code, event.key->character);
  }
  EXPECT_THAT(keys, ElementsAre(std::pair(BROWSER_ACTION_LETTER, u'a'), std::pair(BROWSER_ACTION_LETTER, u'b'),
                                std::pair(BROWSER_ACTION_LETTER, u'c'), std::pair(BROWSER_ACTION_BACKSPACE, u'\b')));

  Press(u'\r');
  EXPECT_THAT(holder->keys, ElementsAre(BROWSER_ACTION_DOWN));
  EXPECT_TRUE(Reported(EVENT_ACTIVATE).empty());
  // An owner that asked for it also hears the whole text on Enter, after the focus has moved on.
  box_->SetReportsPasswordOnEnter(true);
  GetApplication().SetFocus(box_->GetElement());
  Type(u"d\r");
  EXPECT_THAT(holder->keys, ElementsAre(BROWSER_ACTION_DOWN, BROWSER_ACTION_DOWN));
  ASSERT_EQ(Reported(EVENT_ACTIVATE).size(), 1u);
  ASSERT_NE(Reported(EVENT_ACTIVATE)[0].Text(), nullptr);
  // The d joins the "ab" left by the backspace, as this box does not start anew when it regains
  // the focus.
  EXPECT_EQ(*Reported(EVENT_ACTIVATE)[0].Text(), u"abd");
  // Emptied and left, it still shows no secret.
  box_->SetValue(u"****");
  Type(u"\b\b\b\b");
  GetApplication().ReleaseFocus(box_->GetElement());
  Settle();
  EXPECT_EQ(Shown(), u"****");
}

TEST_F(EditBox, TheOwnerMayRefuseAPasswordCharacter) {
  box_ = MakeBox(
      {.content = TextRangeContent{.minimumLength = 0, .maximumLength = 20}, .kind = VALUE_PASSWORD, .value = u""});
  box_->SetEventCallback([](ItemDescriptor*, WidgetEvent& event) {
    // The event is passed by reference, and the box reads the character back after the callback.
    // Of "axb" two characters remain, so two masks show.
    if (event.key && event.key->character == u'x') event.key->character = kDroppedCharacter;
  });
  Type(u"axb");
  EXPECT_EQ(Shown(), u"**");
}

}  // namespace

// The keys that save or leave setup act while the box still has the focus, so they take its edit first.
TEST_F(EditBox, APendingEditIsTakenOnceBeforeAFunctionKeyActs) {
  box_ = MakeBox({.properties = kCommitsOnLeave,
                  .content = NumericRangeContent{.minimum = 0, .maximum = 255, .step = 1},
                  .kind = VALUE_UINT8,
                  .value = uint64_t{100}});
  CommitPendingEdit();
  EXPECT_THAT(Committed(), ElementsAre()) << "nothing was edited";

  Type(u"42");
  EXPECT_THAT(Committed(), ElementsAre());
  CommitPendingEdit();
  EXPECT_THAT(Committed(), ElementsAre(42));
  EXPECT_THAT(ValueToStorage(box_->GetValue(), 1), ElementsAre(42));

  // Taken once: neither a second key nor leaving the box reports it again.
  CommitPendingEdit();
  // Called directly to stand for leaving the box. The edit was already taken, so 42 must not be
  // reported again.
  box_->OnBlur();
  EXPECT_THAT(Committed(), ElementsAre(42));
}

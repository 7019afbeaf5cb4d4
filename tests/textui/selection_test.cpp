// Selection controls over questions that the board's forms do not have: an ordered list with a suppressed option, and
// a one-of whose options are all suppressed.
#include <gmock/gmock.h>

#include "engine/strings/hii_protocols.h"
#include "engine/vars/cache.h"
#include "generated/strings.h"
#include "platform/base/bytes.h"
#include "tests/textui/text_setup_fixture.h"
#include "textui/controls/numeric_control.h"
#include "textui/controls/ordered_list_control.h"

namespace {

using testing::ElementsAre;

// A question of three u8 options whose last `suppressed` ones are hidden, stored past the end of the Setup variable.
class SyntheticQuestion : public TextSetupFixture {
 protected:
  // Writes the question's opcodes by hand, as a form package would hold them, and puts the result
  // into a frame as its only, focused control. Tests store their starting value through offset_,
  // so they have to call this first.
  void Build(uint8_t opcode, size_t suppressed) {
    offset_ = SetupVariableList[SETUP_VAR_SETUP].size;
    EFI_IFR_QUESTION_HEADER question{.Header = {.Prompt = STR_BOOT_ORDER_TITLE}, .QuestionId = 0x7001};
    question.VarStoreInfo = static_cast<uint16_t>(offset_);
    if (opcode == EFI_IFR_ORDERED_LIST_OP) {
      // The final 1 in the header opens a scope, which holds the options and is closed by the last
      // end opcode.
      Append(EFI_IFR_ORDERED_LIST{
          .Header = {opcode, sizeof(EFI_IFR_ORDERED_LIST), 1}, .Question = question, .MaxContainers = 3});
    } else {
      Append(EFI_IFR_ONE_OF{
          .Header = {opcode, sizeof(EFI_IFR_ONE_OF), 1}, .Question = question, .Flags = EFI_IFR_NUMERIC_SIZE_1});
    }
    const uint16_t tokens[] = {STR_YES, STR_NO, STR_CANCEL};
    for (uint8_t value = 1; value <= 3; ++value) {
      // With suppressed at 1 only value 3 is above 2 and hidden; at 3 all are. It must not exceed
      // 3: the subtraction is unsigned and would wrap to a huge number, hiding none.
      const bool hidden = value > 3 - suppressed;
      if (hidden) {
        // Each hidden option gets a suppress-if scope of its own, with a constant true as its
        // condition. Both opcodes are bare two-byte headers.
        Append(EFI_IFR_OP_HEADER{EFI_IFR_SUPPRESS_IF_OP, 2, 1});
        Append(EFI_IFR_OP_HEADER{EFI_IFR_TRUE_OP, 2, 0});
      }
      EFI_IFR_ONE_OF_OPTION option{.Header = {EFI_IFR_ONE_OF_OPTION_OP, sizeof(EFI_IFR_ONE_OF_OPTION), 0},
                                   .Option = tokens[value - 1],
                                   .Type = EFI_IFR_TYPE_NUM_SIZE_8};
      option.Value.u8 = value;
      Append(option);
      // Closes the suppress-if, not the question, so that the next option is judged by itself.
      if (hidden) Append(EFI_IFR_OP_HEADER{EFI_IFR_END_OP, 2, 0});
    }
    Append(EFI_IFR_OP_HEADER{EFI_IFR_END_OP, 2, 0});

    // Made only when the opcodes are complete, because a vector that grows can move its bytes.
    record_ = {.handle = DriverHiiHandle,
               .kind = opcode == EFI_IFR_ORDERED_LIST_OP ? CONTROL_KIND_ORDERED_LIST : CONTROL_KIND_ONE_OF,
               .flags = CONTROL_FLAG_VISIBLE,
               .page = 1,
               .questionId = 0x7001,
               .variable = SETUP_VAR_SETUP,
               .opcode = IfrOp(bytes_)};
    frame_ = std::make_unique<TextFrame>(FrameLayoutTable[2], 1);
    ASSERT_EQ(frame_->AddControl(record_), EFI_SUCCESS);
    ASSERT_TRUE(frame_->FocusControlAt(0));
  }

  // Copies the structure byte for byte, so it suits only packed opcode structures without
  // pointers.
  template <typename Opcode>
  void Append(const Opcode& opcode) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&opcode);
    bytes_.insert(bytes_.end(), bytes, bytes + sizeof opcode);
  }

  EFI_STATUS Key(char16_t character, uint16_t scanCode = SCAN_NULL) {
    TEXT_ACTION action{.kind = TEXT_ACTION_KEY, .key = {.scanCode = scanCode, .unicodeChar = character}};
    return frame_->HandleAction(action);
  }

  // Reads the cache and not the control, so it shows what was really stored.
  std::vector<uint8_t> Stored(size_t count) {
    std::vector<uint8_t> value(count);
    SetupVarCacheRead(SETUP_VAR_SETUP, offset_, value);
    return value;
  }

  // The cast relies on Build, which adds a single control that is either an ordered list or a
  // one-of.
  PopupSelectControl& Control() { return static_cast<PopupSelectControl&>(*frame_->controls.front()); }

  std::vector<uint8_t> bytes_;
  size_t offset_ = 0;
  ControlRecord record_;
  std::unique_ptr<TextFrame> frame_;
};

TEST_F(SyntheticQuestion, OrderedListKeepsTheOptionsItDoesNotShow) {
  Build(EFI_IFR_ORDERED_LIST_OP, 1);
  const uint8_t order[] = {1, 2, 3};
  ASSERT_EQ(SetupVarCacheWrite(SETUP_VAR_SETUP, offset_, order), EFI_SUCCESS);
  frame_->Draw();
  ASSERT_EQ(Control().Options().size(), 2u);

  EXPECT_EQ(Key(u'\r'), EFI_SUCCESS);
  EXPECT_TRUE(Control().ListOpen());
  // Down highlights the second option, value 2, and '+' moves it up past value 1. The hidden 3
  // keeps its place at the end, giving 2, 1, 3.
  Key(0, SCAN_DOWN);
  Key(u'+');
  // Esc closes the list and keeps the new order all the same.
  Key(0, SCAN_ESC);
  EXPECT_FALSE(Control().ListOpen());
  EXPECT_THAT(Stored(3), ElementsAre(2, 1, 3));
}

// On a short screen the list shows two of its three options, and scrolls to the third.
TEST_F(SyntheticQuestion, DraggingAScrolledOrderedListMovesTheHighlightedOption) {
  SetTextLayout({80, 14});
  Build(EFI_IFR_ORDERED_LIST_OP, 0);
  const uint8_t order[] = {1, 2, 3};
  ASSERT_EQ(SetupVarCacheWrite(SETUP_VAR_SETUP, offset_, order), EFI_SUCCESS);
  frame_->Draw();
  Key(u'\r');
  Key(0, SCAN_DOWN);
  Key(0, SCAN_DOWN);
  frame_->Draw();
  // Selections count from 0, so this is the option with value 3.
  ASSERT_EQ(Control().Selection(), 2u);

  // The list's box is centred: four rows, the entries on the middle two, the highlighted one below.
  const uint32_t highlighted = (14 - 4) / 2 + 2;
  // The box covers rows 5 to 8 and its entries rows 6 and 7. The drag begins on row 7, where value
  // 3 is, and going to row 6 moves it up one place: 1, 3, 2. Without allowing for the scroll, row
  // 7 would mean value 2 and the result would be 2, 1, 3.
  for (const uint32_t row : {highlighted, highlighted - 1}) {
    TEXT_ACTION drag{.kind = TEXT_ACTION_POINTER, .pointer = {.row = row, .column = 40, .click = ClickKind::kDrag}};
    Control().HandleAction(drag);
  }
  Key(0, SCAN_ESC);
  EXPECT_THAT(Stored(3), ElementsAre(1, 3, 2));
}

TEST_F(SyntheticQuestion, OneOfWithoutVisibleOptionsIgnoresItsKeys) {
  Build(EFI_IFR_ONE_OF_OP, 3);
  const uint8_t stored[] = {2};
  ASSERT_EQ(SetupVarCacheWrite(SETUP_VAR_SETUP, offset_, stored), EFI_SUCCESS);
  EXPECT_EQ(frame_->Draw(), EFI_SUCCESS);
  ASSERT_TRUE(Control().Options().empty());
  // The keys are reported as handled though there is nothing to choose. The stored 2 must survive,
  // even though no visible option stands for it.
  EXPECT_EQ(Key(u'+'), EFI_SUCCESS);
  EXPECT_EQ(Key(u'\r'), EFI_SUCCESS);
  EXPECT_FALSE(Control().ListOpen());
  EXPECT_THAT(Stored(1), ElementsAre(2));
}

TEST_F(SyntheticQuestion, OneOfStepsRoundItsOptions) {
  Build(EFI_IFR_ONE_OF_OP, 0);
  const uint8_t stored[] = {3};
  ASSERT_EQ(SetupVarCacheWrite(SETUP_VAR_SETUP, offset_, stored), EFI_SUCCESS);
  frame_->Draw();
  // From the last option '+' goes round to the first, and '-' goes back from the first to the
  // last.
  Key(u'+');
  EXPECT_THAT(Stored(1), ElementsAre(1));
  Key(u'-');
  EXPECT_THAT(Stored(1), ElementsAre(3));
}

}  // namespace

namespace {

using LargeNumber = TextSetupFixture;

TEST_F(LargeNumber, UnsignedValuesFromTwoToTheSixtyThirdPrintAsUnsigned) {
  const size_t offset = SetupVariableList[SETUP_VAR_SETUP].size;
  // The scope bit is 0, as a numeric without nested opcodes needs no end opcode.
  EFI_IFR_NUMERIC opcode{.Header = {EFI_IFR_NUMERIC_OP, sizeof(EFI_IFR_NUMERIC), 0},
                         .Question = {.Header = {.Prompt = STR_OK}, .QuestionId = 0x7002},
                         .Flags = EFI_IFR_NUMERIC_SIZE_8 | EFI_IFR_DISPLAY_UINT_DEC};
  opcode.Question.VarStoreInfo = static_cast<uint16_t>(offset);
  opcode.data.u64 = {.MinValue = 0, .MaxValue = UINT64_MAX, .Step = 1};
  const ControlRecord record{.handle = DriverHiiHandle,
                             .kind = CONTROL_KIND_NUMERIC,
                             .flags = CONTROL_FLAG_VISIBLE,
                             .questionId = 0x7002,
                             .variable = SETUP_VAR_SETUP,
                             .opcode = IfrOp({reinterpret_cast<const uint8_t*>(&opcode), sizeof opcode})};
  // This is 9223372036854775813. Read as signed it would print as -9223372036854775803.
  const uint64_t value = (uint64_t{1} << 63) + 5;
  ASSERT_EQ(SetupVarCacheWriteNumber(SETUP_VAR_SETUP, offset, sizeof value, value), EFI_SUCCESS);

  NumericControl control;
  ASSERT_EQ(control.Initialize(record), EFI_SUCCESS);
  EXPECT_EQ(control.Text(), u"9223372036854775813");
}

}  // namespace

// A device driver's form set as the form browser serves it: callbacks, BrowserCallback, SendForm, conditions,
// validation, and the save that routes the driver's stores back to it.
#include <gmock/gmock.h>

#include "engine/browser/browser.h"
#include "engine/browser/callbacks.h"
#include "engine/browser/conditions.h"
#include "engine/browser/questions.h"
#include "engine/ifr/expression.h"
#include "engine/setup/dynamic_form_sets.h"
#include "engine/vars/cache.h"
#include "engine/vars/save.h"
#include "platform/base/event.h"
#include "platform/base/scope.h"
#include "platform/base/status.h"
#include "platform/base/text.h"
#include "platform/protocols/setup_signals.h"
#include "tests/engine/engine_fixture.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The same GUID names the form set and its three stores, so the BrowserCallback calls below ask
// for "Data" under it.
constexpr EFI_GUID kDeviceFormSet = "0B4C1D27-8E3A-4F6B-9D12-6A7E5C3B2F41"_guid;
constexpr EFI_GUID kDevicePath = "61E2A4C8-3B7D-4E19-A5F0-8C2D9B4E7A13"_guid;

enum Question : EFI_QUESTION_ID {
  kToggle = 0x100,
  kLevel,
  kPair,
  kGuarded,
  kGrayedInsideShown,
  kHiddenInsideGrayed,
  kUnstored,
  kOrder,
};
// Each element takes two bytes, so the list's store and value are 32 bytes long.
constexpr size_t kOrderLength = 16;
constexpr uint8_t kHighestLevel = 50;

// String tokens count from 1 in this order: token 1 is "Device", token 6 the message of the
// guarded checkbox and token 8 "0x1A". A string inserted in the middle shifts the tokens that
// DeviceForms and ExpressionText use.
const std::vector<std::u16string> kStrings = {
    u"Device", u"Device settings", u"Toggle", u"Level", u"Pair", u"Guarded must stay off", u"Other",
    // For expressions, from token 8 on.
    u"0x1A", u"26", u"b", u"abcb", u"a::b::c", u"::", u"azAZ", u"ab1c", u"yes"};
// These must follow the order of the strings from token 8 on; kYes comes out as 16.
enum ExpressionText : EFI_STRING_ID { kHex26 = 8, kDecimal26, kB, kAbcb, kColons, kDelimiter, kRanges, kAb1c, kYes };

// In the 8-byte "Data" store the questions take bytes 0 to 4 and leave 5 to 7 free. "Pair" is a
// store of its own with a single question, so a save that routes it can be told from one that
// routes "Data".
test::Ifr DeviceForms() {
  test::Ifr forms;
  forms.FormSet(kDeviceFormSet, 1).VarStore(1, kDeviceFormSet, "Data", 8).VarStore(2, kDeviceFormSet, "Pair", 2);
  forms.Form(1, 2);
  forms.Checkbox({.prompt = 3, .id = kToggle, .store = 1, .offset = 0, .flags = EFI_IFR_FLAG_CALLBACK});
  forms.Numeric({.prompt = 4, .id = kLevel, .store = 1, .offset = 1, .flags = EFI_IFR_FLAG_CALLBACK}, 0, 100);
  forms.Numeric({.prompt = 5, .id = kPair, .store = 2, .offset = 0}, 0, 0xFFFF, 2);
  // The last argument leaves the checkbox's scope open so that the submit condition nests in it.
  // The first End closes the condition, the second the checkbox. The value 1 breaks the condition,
  // and string 6 is the message then shown.
  forms.Checkbox({.prompt = 7, .id = kGuarded, .store = 1, .offset = 2}, 0, true)
      .NoSubmitIf(6)
      .EqIdVal(kGuarded, 1)
      .End()
      .End();
  // The outer condition is false and the inner one true, so the checkbox inside is grayed but not
  // hidden. The two Ends close both scopes; with one missing, the questions that follow would fall
  // under the condition too.
  forms.SuppressIf().Bool(false).GrayOutIf().Bool(true);
  forms.Checkbox({.prompt = 7, .id = kGrayedInsideShown, .store = 1, .offset = 3}).End().End();
  // The reverse nesting, with both conditions true: the answer must be hidden although the graying
  // scope is the outer one.
  forms.GrayOutIf().Bool(true).SuppressIf().Bool(true);
  forms.Checkbox({.prompt = 7, .id = kHiddenInsideGrayed, .store = 1, .offset = 4}).End().End();
  // No store is named here, so the engine has to find a place for the value itself.
  forms.Checkbox({.prompt = 7, .id = kUnstored, .offset = 0xFFFF});
  forms.VarStore(3, kDeviceFormSet, "List", 2 * kOrderLength);
  forms.OrderedList({.prompt = 7, .id = kOrder, .store = 3, .flags = EFI_IFR_FLAG_CALLBACK},
                    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 7);
  forms.End().End();
  return forms;
}

const EFI_FORM_BROWSER2_PROTOCOL& Browser() { return *LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>(); }

// Asks for the "Data" store the way a driver does from inside its callback. The size goes in as
// bytes, not characters. A failure comes back as "error", which matches none of the substrings the
// tests look for.
std::string RetrieveData() {
  char16_t results[200] = {};
  size_t size = sizeof results;
  const EFI_STATUS status = Browser().BrowserCallback(&Browser(), &size, results, true, &kDeviceFormSet, u"Data");
  return EFI_ERROR(status) ? "error" : Narrow(results);
}

// The edit of a widget: the value goes into the cache, and the driver may then object.
EFI_STATUS Edit(const ControlRecord& control, uint64_t value) {
  // The snapshot has to come before the write: it holds the value that a refusal brings back.
  // Taken afterwards, it would hold the refused value itself.
  SnapshotControlValue(&control);
  SetControlNumber(control, value);
  return InvokeControlCallback(control, CALLBACK_REQUEST_CHANGE);
}

// The driver must be installed and its stores filled before setup is entered, because entry is
// what reads form sets and their current values. The tests set the callback afterwards, so it sees
// just their own edits.
class BrowserTest : public EngineTest {
 protected:
  BrowserTest() {
    PowerOnBoard();
    device_.emplace(DeviceForms(), kStrings, kDevicePath);
    // The order matters to the tests: stores[1] is "Pair". The sizes match the VarStore
    // declarations in DeviceForms.
    device_->stores = {{u"Data", Bytes(8)}, {u"Pair", Bytes(2)}, {u"List", Bytes(2 * kOrderLength)}};
    EnterSetup();
  }

  const ControlRecord& Control(Question question) {
    const ControlRecord* control = FindControl(device_->HiiHandle(), question);
    EXPECT_TRUE(control) << question;
    return *control;
  }

  // Optional, because the driver can be built only after the board is powered on in the
  // constructor's body.
  std::optional<test::FormDriver> device_;
};

// One edit makes two calls: CHANGING asks before the value is accepted, and CHANGED reports it
// afterwards. EFI_UNSUPPORTED from the first must neither undo the edit nor suppress the second.
TEST_F(BrowserTest, AskingTheDriverAboutACheckbox) {
  std::vector<std::string> calls;
  device_->callback = [&](EFI_BROWSER_ACTION action, EFI_QUESTION_ID question, uint8_t type, EFI_IFR_TYPE_VALUE* value,
                          EFI_BROWSER_ACTION_REQUEST*) {
    if (question != kToggle) return EFI_UNSUPPORTED;
    if (action == EFI_BROWSER_ACTION_CHANGING) {
      EXPECT_EQ(type, EFI_IFR_TYPE_BOOLEAN);
      // The proposed value arrives in the argument, while a retrieval of the store at this moment
      // still shows the old one: eight zero bytes, written as sixteen hex digits.
      EXPECT_EQ(value->b, 1);
      EXPECT_THAT(RetrieveData(), HasSubstr("&VALUE=0000000000000000"));
      calls.push_back("changing");
      return EFI_UNSUPPORTED;  // It has no opinion, which is consent.
    }
    if (action == EFI_BROWSER_ACTION_CHANGED) calls.push_back("changed");
    return EFI_SUCCESS;
  };
  EXPECT_EQ(Edit(Control(kToggle), 1), EFI_SUCCESS);
  EXPECT_THAT(calls, ElementsAre("changing", "changed"));
  EXPECT_EQ(GetControlNumber(Control(kToggle)), 1u);
}

TEST_F(BrowserTest, TheDriverCanClampOrRefuseAValue) {
  // Captured by reference, so the second edit can turn the same callback from consent into
  // refusal.
  EFI_STATUS answer = EFI_SUCCESS;
  device_->callback = [&](EFI_BROWSER_ACTION action, EFI_QUESTION_ID question, uint8_t, EFI_IFR_TYPE_VALUE* value,
                          EFI_BROWSER_ACTION_REQUEST*) {
    if (question != kLevel || action != EFI_BROWSER_ACTION_CHANGING) return EFI_UNSUPPORTED;
    // The driver answers by writing into the value it was handed. 90 becomes 50 and is kept
    // because the call succeeds; 20 passes through unchanged but is then refused.
    value->u8 = std::min(value->u8, kHighestLevel);
    return answer;
  };
  EXPECT_EQ(Edit(Control(kLevel), 90), EFI_SUCCESS);
  EXPECT_EQ(GetControlNumber(Control(kLevel)), kHighestLevel);

  answer = EFI_ACCESS_DENIED;
  EXPECT_EQ(Edit(Control(kLevel), 20), EFI_ACCESS_DENIED);
  // Still 50, the value from before the second edit, so the 20 already in the cache was rolled
  // back.
  EXPECT_EQ(GetControlNumber(Control(kLevel)), kHighestLevel);
}

// Its value is longer than EFI_IFR_TYPE_VALUE, and the driver may rewrite all of it.
TEST_F(BrowserTest, AnOrderedListTravelsWhole) {
  device_->callback = [&](EFI_BROWSER_ACTION action, EFI_QUESTION_ID, uint8_t type, EFI_IFR_TYPE_VALUE* value,
                          EFI_BROWSER_ACTION_REQUEST*) {
    if (action != EFI_BROWSER_ACTION_CHANGING) return EFI_UNSUPPORTED;
    EXPECT_EQ(type, EFI_IFR_TYPE_BUFFER);
    // For a buffer question the value pointer leads to the list's bytes themselves, here sixteen
    // 16-bit elements. Reversing them in place needs all 32 bytes to be readable and writable
    // behind the pointer.
    auto* order = reinterpret_cast<uint16_t*>(value);
    std::reverse(order, order + kOrderLength);
    return EFI_SUCCESS;
  };
  Bytes order;
  // Builds the elements 1 to 16 in order, two bytes each.
  for (uint16_t k = 1; k <= kOrderLength; ++k) Append(order, BytesOf(k));
  const ControlRecord& list = Control(kOrder);
  ASSERT_EQ(GetControlStorageWidth(list), order.size());
  SnapshotControlValue(&list);
  SetControlBytes(list, order);
  ASSERT_EQ(InvokeControlCallback(list, CALLBACK_REQUEST_CHANGE), EFI_SUCCESS);
  const Bytes reversed = GetControlBytes(list);
  // After the reversal the first element is 16, and the last, at byte 15 * 2 = 30, is 1. A copy
  // cut to the size of EFI_IFR_TYPE_VALUE would leave the tail in its old order.
  EXPECT_EQ(ReadAt<uint16_t>(reversed, 0), 16);
  EXPECT_EQ(ReadAt<uint16_t>(reversed, 30), 1);
}

TEST_F(BrowserTest, BrowserCallbackServesOnlyDriversInACallback) {
  char16_t results[100];
  size_t size = sizeof results;
  // No callback is running yet, so the call is refused even though the form set and the store
  // exist.
  EXPECT_EQ(Browser().BrowserCallback(&Browser(), &size, results, true, &kDeviceFormSet, u"Data"), EFI_UNSUPPORTED);

  // A store is written block by block, each at its own offset; the rest of the variable stays.
  SetControlNumber(Control(kLevel), 7);
  device_->callback = [&](EFI_BROWSER_ACTION action, EFI_QUESTION_ID, uint8_t, EFI_IFR_TYPE_VALUE*,
                          EFI_BROWSER_ACTION_REQUEST*) {
    if (action != EFI_BROWSER_ACTION_CHANGING) return EFI_UNSUPPORTED;
    // VALUE is a number written with its highest digits first, while the store is little-endian:
    // BBAA at offset 3 puts AA in byte 3 and BB in byte 4. The text starts directly with a block
    // and has no header.
    std::u16string config = u"OFFSET=3&WIDTH=2&VALUE=BBAA&OFFSET=6&WIDTH=1&VALUE=CC";
    // The length is in bytes and counts the terminator here; the second call below passes one
    // without it.
    size_t length = (config.size() + 1) * sizeof(char16_t);
    RETURN_IF_ERROR(Browser().BrowserCallback(&Browser(), &length, config.data(), false, &kDeviceFormSet, u"Data"));
    // The caller's buffer ends the text when no terminator does.
    const std::u16string_view last = u"OFFSET=7&WIDTH=1&VALUE=DD";
    std::vector<char16_t> unterminated(last.begin(), last.end());
    length = unterminated.size() * sizeof(char16_t);
    return Browser().BrowserCallback(&Browser(), &length, unterminated.data(), false, &kDeviceFormSet, u"Data");
  };
  EXPECT_EQ(Edit(Control(kToggle), 1), EFI_SUCCESS);
  // Byte 0 is the toggle being edited and byte 1 the level set before. Bytes 3, 4 and 6 come from
  // the first call and byte 7 from the second. Bytes 2 and 5 were named by no block and stay 0.
  EXPECT_THAT(CurrentValueCache[Control(kToggle).variable], ElementsAre(1, 7, 0, 0xAA, 0xBB, 0, 0xCC, 0xDD));
}

TEST_F(BrowserTest, SendFormIsRefusedInsideSetup) {
  // Pretends that setup is running for the length of this test; the old value returns at the end
  // of the scope, so later tests don't inherit it.
  const ScopedValue running(SetupRunning, true);
  EFI_HII_HANDLE handle = device_->HiiHandle();
  EXPECT_EQ(Browser().SendForm(&Browser(), &handle, 1, nullptr, 0, nullptr, nullptr), EFI_UNSUPPORTED);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].title, u"SendForm Unsupported");
  EXPECT_EQ(Boxes()[0].message, u"SendForm Not suppored Nestedly or from Valid Setup Context!");
}

test::Ifr Uint8(uint8_t value) { return test::Ifr().Raw(EFI_IFR_UINT8_OP, Bytes{value}); }
test::Ifr Text(EFI_STRING_ID token) { return test::Ifr().Raw(EFI_IFR_STRING_REF1_OP, BytesOf(token)); }
// The argument is the format or flags byte that some operators carry, such as TO_STRING, FIND and
// SPAN. Without it the opcode has no payload.
test::Ifr Operator(uint8_t code, std::optional<uint8_t> argument = {}) {
  return test::Ifr().Raw(code, argument ? Bytes{*argument} : Bytes());
}

TEST_F(BrowserTest, ExpressionsComputeAsTheFormsExpect) {
  // A case with neither number nor text states no result and is evaluated just to see that it
  // returns.
  struct Case {
    const char* what;
    test::Ifr expression;
    std::optional<uint64_t> number;
    std::optional<std::u16string> text = {};
  };
  // Expressions are postfix: operands first, operator last. FIND looks for "b" in "abcb" from
  // index 2 and gets 3; from index 4, past the text, it gets all ones. TOKEN counts from 0, so
  // token 1 of "a::b::c" is "b". SPAN reads "azAZ" as the ranges a to z and A to Z, and with flag
  // 1 stops at the first character outside them, the "1" at index 2 of "ab1c". All ones is greater
  // than 1 only when compared unsigned; as a signed number it would be -1.
  const Case cases[] = {
      {"2 + 3", Uint8(2).Then(Uint8(3)).Then(Operator(EFI_IFR_ADD_OP)), 5},
      {"TO_UINT of hex text", Text(kHex26).Then(Operator(EFI_IFR_TO_UINT_OP)), 26},
      {"TO_UINT of decimal text", Text(kDecimal26).Then(Operator(EFI_IFR_TO_UINT_OP)), 0},
      {"TO_STRING in hex", Uint8(255).Then(Operator(EFI_IFR_TO_STRING_OP, 3)), {}, u"FF"},
      {"TO_STRING unsigned",
       Operator(EFI_IFR_ONES_OP).Then(Operator(EFI_IFR_TO_STRING_OP, 0)),
       {},
       u"18446744073709551615"},
      {"TO_STRING signed", Operator(EFI_IFR_ONES_OP).Then(Operator(EFI_IFR_TO_STRING_OP, 1)), {}, u"-1"},
      {"FIND", Text(kAbcb).Then(Text(kB)).Then(Uint8(2)).Then(Operator(EFI_IFR_FIND_OP, 0)), 3},
      {"FIND beyond", Text(kAbcb).Then(Text(kB)).Then(Uint8(4)).Then(Operator(EFI_IFR_FIND_OP, 0)), ~uint64_t{0}},
      {"TOKEN", Text(kColons).Then(Text(kDelimiter)).Then(Uint8(1)).Then(Operator(EFI_IFR_TOKEN_OP)), {}, u"b"},
      {"TOKEN beyond", Text(kColons).Then(Text(kDelimiter)).Then(Uint8(3)).Then(Operator(EFI_IFR_TOKEN_OP)), {}, u""},
      {"SPAN", Text(kAb1c).Then(Text(kRanges)).Then(Uint8(0)).Then(Operator(EFI_IFR_SPAN_OP, 1)), 2},
      {"DIVIDE by 0", Uint8(7).Then(Uint8(0)).Then(Operator(EFI_IFR_DIVIDE_OP)), {}},
      {"numbers are unsigned", Operator(EFI_IFR_ONES_OP).Then(Uint8(1)).Then(Operator(EFI_IFR_GREATER_THAN_OP)), 1},
      {"question value", test::Ifr().Raw(EFI_IFR_QUESTION_REF1_OP, BytesOf(uint16_t{kLevel})), 42},
  };
  // Gives the question reference in the last case its 42.
  SetControlNumber(Control(kLevel), 42);
  for (const Case& c : cases) {
    test::Ifr value;
    // The VALUE opcode opens the scope that holds the expression, and End closes it, which marks
    // where the evaluation stops.
    value.Raw(EFI_IFR_VALUE_OP, {}, true).Then(c.expression).End();
    IfrValue result;
    const EFI_STATUS status = EvaluateIfrExpression(Control(kToggle), IfrOp(value.bytes), result);
    if (!c.number && !c.text) continue;  // It must only not fault.
    ASSERT_EQ(status, EFI_SUCCESS) << c.what;
    if (c.number) {
      EXPECT_EQ(result.number, *c.number) << c.what;
    }
    if (c.text) {
      EXPECT_EQ(result.text, c.text) << c.what;
    }
  }

  // TO_BOOLEAN of a word is no boolean, and a condition that leaves two values does not hold.
  IfrValue result;
  test::Ifr word;
  word.Raw(EFI_IFR_VALUE_OP, {}, true).Then(Text(kYes)).Then(Operator(EFI_IFR_TO_BOOLEAN_OP)).End();
  ASSERT_EQ(EvaluateIfrExpression(Control(kToggle), IfrOp(word.bytes), result), EFI_SUCCESS);
  EXPECT_EQ(result.type, EFI_IFR_TYPE_OTHER);
  test::Ifr two;
  // Two operands with no operator to join them leave two values on the stack, so there is no
  // single answer, although both are true.
  two.SuppressIf().Bool(true).Bool(true).End();
  EXPECT_EQ(EvaluateIfrExpression(Control(kToggle), IfrOp(two.bytes), result), EFI_INVALID_PARAMETER);
}

TEST_F(BrowserTest, HidingWinsOverGraying) {
  EXPECT_EQ(EvaluateControlConditions(Control(kGrayedInsideShown)), CONTROL_GRAYED);
  EXPECT_EQ(EvaluateControlConditions(Control(kHiddenInsideGrayed)), CONTROL_HIDDEN);
  EXPECT_EQ(EvaluateControlConditions(Control(kToggle)), CONTROL_SHOWN);

  // A condition that closed before the control says nothing about it, even when the control points at it.
  test::Ifr closed;
  // End comes before the checkbox, which makes the two siblings: the checkbox follows the
  // suppressed scope and is not inside it.
  closed.SuppressIf().Bool(true).End().Checkbox({.prompt = 7, .id = kToggle, .store = 1, .offset = 0});
  // Works on a copy, so the live control keeps its own condition and opcode.
  ControlRecord after = Control(kToggle);
  after.condition = IfrOp(closed.bytes);
  after.opcode = after.condition.NextSibling();
  EXPECT_EQ(EvaluateControlConditions(after), CONTROL_SHOWN);
}

TEST_F(BrowserTest, SavingRoutesEachStoreBetweenTheSaveSignals) {
  // How many times the store had been routed when each signal came.
  struct Watch {
    test::FormDriver* device;
    std::vector<size_t> routedAtSignal;
  } watch{&*device_};
  // A lambda without captures, because the firmware takes a plain function pointer. Its state
  // arrives through the context, so the Watch is declared before the events and outlives them.
  const auto note = [](EFI_EVENT, void* context) {
    auto& watch = *static_cast<Watch*>(context);
    // Counts the routed strings of the "Pair" store. A configuration header writes a name as four
    // hex digits per character: 0050 is P, 0061 a, 0069 i and 0072 r.
    watch.routedAtSignal.push_back(std::ranges::count_if(watch.device->routed, [](const std::u16string& config) {
      return config.find(u"&NAME=0050006100690072&") != config.npos;
    }));
  };
  Event before, after;
  before.NotifyOnProtocol(BEFORE_SAVE_SIGNAL_GUID, note, &watch);
  after.NotifyOnProtocol(AFTER_SAVE_SIGNAL_GUID, note, &watch);

  SetControlBytes(Control(kPair), Bytes{0x12, 0x34});
  // Clears what was routed earlier, so the counts belong to this save alone.
  device_->routed.clear();
  ASSERT_TRUE(SaveAllChangesNoConfirm());
  // None routed at the first signal and exactly one at the second: the store went out between
  // them, and once.
  EXPECT_THAT(watch.routedAtSignal, ElementsAre(0, 1));
  EXPECT_EQ(device_->stores[1].second, (Bytes{0x12, 0x34}));
  const auto pair = std::ranges::find_if(device_->routed, [](const std::u16string& config) {
    return config.find(u"&NAME=0050006100690072&") != config.npos;
  });
  ASSERT_NE(pair, device_->routed.end());
  // The bytes 12 34 are the little-endian number 0x3412, which the text writes as 3412.
  EXPECT_THAT(Narrow(*pair), HasSubstr("&OFFSET=0&WIDTH=2&VALUE=3412"));
}

TEST_F(BrowserTest, ASaveThatAFormRefusesWritesNothing) {
  SetControlNumber(Control(kGuarded), 1);
  // This change is valid by itself. It must stay unwritten too, since one refused question stops
  // the whole save.
  SetControlNumber(Control(kLevel), 9);
  // Entering setup may have written variables of its own; from here on any write is the save's.
  sim::Variables().writes.clear();
  device_->routed.clear();
  EXPECT_FALSE(SaveAllChangesNoConfirm());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].title, u"Submit error");
  EXPECT_EQ(Boxes()[0].message, u"Guarded must stay off");
  EXPECT_TRUE(sim::Variables().writes.empty());
  EXPECT_TRUE(device_->routed.empty());
}

TEST_F(BrowserTest, AQuestionWithoutStorageHasAPrivateValue) {
  const ControlRecord& unstored = Control(kUnstored);
  ASSERT_NE(unstored.variable, SETUP_VAR_SETUP);
  EXPECT_TRUE(SetupVariableList[unstored.variable].Has(VARIABLE_FLAG_PRIVATE));
  // A copy to compare against: a question without a store must not spill into the Setup variable.
  const Bytes setup = CurrentValueCache[SETUP_VAR_SETUP];
  EXPECT_EQ(SetControlNumber(unstored, 1), EFI_SUCCESS);
  EXPECT_EQ(GetControlNumber(unstored), 1u);
  EXPECT_EQ(CurrentValueCache[SETUP_VAR_SETUP], setup);
  sim::Variables().writes.clear();
  ASSERT_TRUE(SaveAllChangesNoConfirm());
  for (const sim::StoredVariable& write : sim::Variables().writes) EXPECT_NE(write.name, u"");

  // The value survives its form set being published again.
  const uint32_t variable = unstored.variable;
  device_->Update(DeviceForms(), kStrings);
  // The update is only queued until this call, which rebuilds the form set's controls. The
  // question must then find its old variable again, or its value would start afresh.
  ASSERT_EQ(ApplyPendingPackageChanges(), EFI_SUCCESS);
  ASSERT_TRUE(FindControl(device_->HiiHandle(), kUnstored));
  EXPECT_EQ(Control(kUnstored).variable, variable);
  EXPECT_EQ(GetControlNumber(Control(kUnstored)), 1u);
}

}  // namespace

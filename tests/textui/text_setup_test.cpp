/*
 * Drives the text-mode setup by key presses and checks what it draws, where the focus lands and
 * what it stores. A test starts the application on the page of a form id, presses keys through the
 * fixture and reads the simulated screen; where the screen does not tell enough, it looks into the
 * application's current page and that page's main frame. What a test adds to the forms or attaches
 * to the machine is in place before Start. The tests that leave the setup run the simulation until
 * it stops and then read the application's exit answer.
 */
#include <gmock/gmock.h>

#include "engine/browser/conditions.h"
#include "engine/browser/questions.h"
#include "engine/setup/setup_forms.h"
#include "engine/vars/cache.h"
#include "platform/base/text.h"
#include "tests/firmware/clock.h"
#include "tests/firmware/disk.h"
#include "tests/textui/text_setup_fixture.h"

namespace {

using TextSetup = TextSetupFixture;

TEST_F(TextSetup, WalksIntoAPageAndBack) {
  Start();
  ASSERT_TRUE(FocusPrompt(u"Main"));
  Press(u'\r');
  EXPECT_TRUE(Screen().Shows(u"BIOS Information")) << Dump();
  EXPECT_TRUE(Screen().Shows(u"System Date")) << Dump();
  Press(SCAN_ESC);
  EXPECT_TRUE(Screen().Shows(u"Tuning")) << Dump();
  EXPECT_FALSE(Screen().Shows(u"BIOS Information")) << Dump();
}

TEST_F(TextSetup, EscOnTheFirstPageOffersToLeave) {
  Start();
  Press(SCAN_ESC);
  EXPECT_TRUE(Screen().Shows(u"Exit Without Saving")) << Dump();
  Press(u'\r');
  // Enter took the offered answer, so the application ends by itself; a setup that stayed open
  // would not stop here.
  EXPECT_TRUE(sim::RunUntilStopped());
  EXPECT_TRUE(application_->exitAnswer);
}

}  // namespace

namespace {

// The password is typed twice, each time ended by the Enter in the string. Until F4 it is only in
// the cached bytes of the question, which is why those are checked first and the stored variable
// after the exit.
TEST_F(TextSetup, SetsAPasswordAndSavesOnF4) {
  Start(10022);
  ASSERT_TRUE(FocusPrompt(u"Administrator Password")) << Dump();
  Press(u'\r');
  Type(u"abcd\r");
  Type(u"abcd\r");
  const ControlRecord* password = FindQuestion(u"Administrator Password");
  ASSERT_TRUE(password);
  EXPECT_THAT(GetControlBytes(*password), testing::Contains(testing::Ne(0)));

  Press(SCAN_F4);
  EXPECT_TRUE(Screen().Shows(u"Save & Exit Setup")) << Dump();
  Press(u'\r');
  EXPECT_TRUE(sim::RunUntilStopped());
  EXPECT_TRUE(application_->exitAnswer);
  // Compares the whole variable with its cached copy: the two agree only if the save on exit wrote
  // what was typed.
  EXPECT_EQ(SetupVarRead(password->variable), SetupVarCacheCopy(password->variable));
}

TEST_F(TextSetup, ArrowsWrapRoundThePageAndHomeAndEndStop) {
  Start(10004);
  TextFrame* main = ShownPage()->FrameOfType(FRAME_TYPE_MAIN);
  const std::optional<size_t> first = main->focused;
  ASSERT_TRUE(first);
  Press(SCAN_UP);
  // Up from the first control lands on one with a higher index, which is the wrap. A lost focus
  // counts as 0 and fails, since 0 is not greater than any index.
  EXPECT_GT(main->focused.value_or(0), *first);
  Press(SCAN_DOWN);
  EXPECT_EQ(main->focused, first);
  Press(SCAN_END);
  Press(SCAN_HOME);
  EXPECT_EQ(main->firstVisible, 0u);
  EXPECT_TRUE(Running());
}

// An inconsistent-if rule that holds, put on the Security page as the forms would: the page says why at the first key
// that it would act on, drops that key, and Esc does not leave it. The rule's text is one of the forms' own.
TEST_F(TextSetup, AnInconsistentPageSaysWhyAndKeepsTheFocusAndThePage) {
  const ControlRecord* user = FindQuestion(u"User Password");
  ASSERT_TRUE(user);
  // Static, like the rule below, because the page list keeps a pointer to the rule and the rule's
  // condition reads these bytes. They are complete before the condition is made, so the vector no
  // longer grows and moves under it.
  static std::vector<uint8_t> opcodes;
  const auto append = [](const auto& opcode) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&opcode);
    opcodes.insert(opcodes.end(), bytes, bytes + sizeof opcode);
  };
  // The 1 opens a scope: the condition that follows is the single opcode TRUE, and END closes it.
  // The error text borrows the help token of "User Password", so the message has a string to show.
  append(EFI_IFR_INCONSISTENT_IF{.Header = {EFI_IFR_INCONSISTENT_IF_OP, sizeof(EFI_IFR_INCONSISTENT_IF), 1},
                                 .Error = IfrGetHelpToken(user->opcode)});
  append(EFI_IFR_OP_HEADER{EFI_IFR_TRUE_OP, sizeof(EFI_IFR_OP_HEADER), 0});
  append(EFI_IFR_OP_HEADER{EFI_IFR_END_OP, sizeof(EFI_IFR_OP_HEADER), 0});
  const std::optional<uint16_t> security = PageOfForm(10022);
  ASSERT_TRUE(security);
  PageRecord& page = PageList[*security];
  static ControlRecord rule;
  rule = {.handle = page.handle,
          .kind = CONTROL_KIND_INCONSISTENT,
          .flags = CONTROL_FLAG_VISIBLE,
          .page = *security,
          .condition = IfrOp(opcodes)};
  page.controls.push_back(&rule);

  Start(10022);
  const TextFrame* main = ShownPage()->FrameOfType(FRAME_TYPE_MAIN);
  const std::optional<size_t> focused = main->focused;
  Press(SCAN_DOWN);
  EXPECT_TRUE(Screen().Shows(u"Inconsistency error")) << Dump();
  EXPECT_TRUE(Screen().Shows(u"Is asked for at every start.")) << Dump();
  // Enter closes the message. The focus must then be where it was before Down, which shows that
  // the key was dropped and not kept for later.
  Press(u'\r');
  EXPECT_EQ(main->focused, focused);
  Press(SCAN_ESC);
  EXPECT_TRUE(Screen().Shows(u"Inconsistency error")) << Dump();
  Press(u'\r');
  EXPECT_EQ(application_->currentPage, *security);
  EXPECT_TRUE(Screen().Shows(u"Administrator Password")) << Dump();
  // Once the rule holds no more, Esc leaves.
  opcodes[sizeof(EFI_IFR_INCONSISTENT_IF)] = EFI_IFR_FALSE_OP;
  // The byte just changed is the op code right behind the inconsistent-if. Its length and the
  // vector's size stay the same, so the rule sees FALSE without being built again.
  Press(SCAN_ESC);
  EXPECT_NE(application_->currentPage, *security);
}

TEST_F(TextSetup, HelpFollowsTheFocus) {
  Start(10004);
  ASSERT_TRUE(FocusPrompt(u"System Date"));
  EXPECT_TRUE(Screen().Shows(u"The date of the real-time")) << Dump();
  Press(SCAN_DOWN);
  EXPECT_TRUE(Screen().Shows(u"The time of the real-time")) << Dump();
}

TEST_F(TextSetup, CapsLockAloneIsConsumed) {
  Start(10004);
  const std::optional<size_t> focus = ShownPage()->FrameOfType(FRAME_TYPE_MAIN)->focused;
  // The action carries a physical key but neither a scan code nor a character, as a lock key
  // pressed alone does.
  TEXT_ACTION action{.kind = TEXT_ACTION_KEY, .key = {.physicalKey = EfiKeyCapsLock}};
  EXPECT_EQ(application_->HandleAction(action), EFI_SUCCESS);
  EXPECT_EQ(ShownPage()->FrameOfType(FRAME_TYPE_MAIN)->focused, focus);
}

}  // namespace

namespace {

TEST_F(TextSetup, ShowsTextStatementsWithTheirSecondText) {
  Start(10004);
  EXPECT_THAT(Narrow(RowWith(u"BIOS Version")), testing::HasSubstr("2202"));
  EXPECT_THAT(Narrow(RowWith(u"Total Memory")), testing::HasSubstr("16384 MB"));
}

}  // namespace

namespace {

TEST_F(TextSetup, RefreshesAQuestionOnTimerTicks) {
  const ControlRecord* uptime = FindQuestion(u"Time Since Power-On (s)");
  ASSERT_TRUE(uptime);
  Start(FormOf(*uptime));
  const std::u16string before = RowWith(u"Time Since Power-On");
  // Three simulated seconds, enough for the value in seconds to change without a key being
  // pressed.
  sim::Run(std::chrono::seconds(3));
  EXPECT_NE(RowWith(u"Time Since Power-On"), before) << Dump();
}

}  // namespace

namespace {}  // namespace

namespace {

// Exit > "Launch EFI Shell" says why the shell did not start; the graphical setup's own test covers each outcome.
TEST_F(TextSetup, SaysWhyTheShellDidNotStart) {
  sim::Disk& drive = sim::Disk::Attach(sim::UsbPath());
  Start(kExitFormId);
  for (const bool damaged : {false, true}) {
    // The first round finds a drive without the file, the second one 512 bytes that are no
    // program, so each message is seen once.
    if (damaged) drive.Put(u"\\Shell.efi", Bytes(512, 0x5A));
    ASSERT_TRUE(FocusPrompt(u"Launch EFI Shell")) << Dump();
    Press(u'\r');
    EXPECT_TRUE(Screen().Shows(damaged ? u"The EFI shell was found but" : u"The EFI shell was not found")) << Dump();
    EXPECT_FALSE(Screen().Shows(u"Secure Boot")) << Dump();
    Press(u'\r');
  }
}

}  // namespace

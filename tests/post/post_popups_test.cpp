// The popups that other drivers show through the POST manager, as a user sees and answers them.

#include <gmock/gmock.h>

#include <map>

#include "engine/post_state.h"
#include "engine/strings/hii_protocols.h"
#include "engine/strings/hii_strings.h"
#include "platform/base/format.h"
#include "platform/base/protocol.h"
#include "platform/base/scope.h"
#include "platform/protocols/post_manager.h"
#include "platform/protocols/post_screen_delegate.h"
#include "post/screens/post_messages.h"
#include "tests/firmware/keyboard.h"
#include "tests/post/post_machine.h"

namespace {

constexpr size_t kWideMode = 2;  // 100 by 31

class PostPopups : public PostMachine {
 protected:
  PostPopups() {
    StartDrivers();
    manager_ = LocateProtocol<PostManagerProtocol>();
  }

  static void SelectMode(size_t mode) { gST->ConOut->SetMode(gST->ConOut, mode); }

  // Runs the popup beside the test, and waits until the screen shows the text.
  void Show(std::function<EFI_STATUS()> popup, std::u16string_view text) {
    status_ = EFI_NOT_STARTED;
    sim::Start([this, popup] {
      status_ = popup();
      sim::StopProcessor();
    });
    // The last popup's picture stays until this one draws over it.
    sim::Run(std::chrono::milliseconds(100));
    ASSERT_TRUE(WaitForScreen(text)) << sim::Console().Dump();
  }
  static bool Closed() { return sim::RunUntilStopped(); }

  static const sim::TextScreen& Screen() { return sim::Console(); }
  static std::u16string Cells(size_t column, size_t row, size_t count) {
    std::u16string text;
    for (size_t i = 0; i < count; ++i) text += Screen().At(column + i, row).character;
    return text;
  }
  static size_t CountInRow(size_t row, char16_t character, uint8_t attribute) {
    size_t count = 0;
    for (size_t column = 0; column < Screen().CurrentSize().columns; ++column) {
      const auto& cell = Screen().At(column, row);
      count += cell.character == character && cell.attribute == attribute;
    }
    return count;
  }

  PostManagerProtocol* manager_ = nullptr;
  EFI_STATUS status_ = EFI_NOT_STARTED;
};

TEST_F(PostPopups, AYesNoBoxSitsInTheMiddleAndAnswersEnterRightAndEsc) {
  SelectMode(kWideMode);
  struct Case {
    std::vector<EFI_SCAN_CODE> moves;
    uint8_t answer;
  };
  for (const Case& test : {Case{{}, 0}, Case{{SCAN_RIGHT}, 1}, Case{{SCAN_ESC}, 1}}) {
    uint8_t selection = 0xAA;
    Show(
        [&] {
          return manager_->DisplayMessageBox(u"Save & Exit Setup", u"Save configuration and exit?", 3, &selection);
        },
        u"Save configuration and exit?");
    // A 32 by 7 box at (34,12), with the message two rows and columns in and the buttons above its bottom edge.
    EXPECT_EQ(Screen().Find(u"Save configuration and exit?"), (sim::TextScreen::Position{36, 14})) << Screen().Dump();
    EXPECT_EQ(Screen().At(34, 12).attribute, 0x1F);
    EXPECT_EQ(Screen().At(65, 18).attribute, 0x1F);
    EXPECT_EQ(Screen().At(66, 13).attribute & 0xF0, 0x00);  // the shadow, right of the box, is no part of it
    EXPECT_EQ(Screen().Find(u"Yes"), (sim::TextScreen::Position{42, 17}));
    EXPECT_EQ(Screen().At(42, 17).attribute, 0x0F);
    EXPECT_EQ(Screen().Find(u"No "), (sim::TextScreen::Position{52, 17}));
    for (const EFI_SCAN_CODE move : test.moves) Press(move);
    if (test.moves.empty() || test.moves.back() != SCAN_ESC) Type(u"\r");
    ASSERT_TRUE(Closed());
    EXPECT_EQ(status_, EFI_SUCCESS);
    EXPECT_EQ(selection, test.answer);
  }
}

// The caller chooses how long its texts are and how many items its menu has. When memory cannot hold them the call
// answers EFI_OUT_OF_RESOURCES and the POST goes on; nothing is shown.
TEST_F(PostPopups, WhatTheCallerSizesIsRefusedWhenMemoryCannotHoldIt) {
  SelectMode(kWideMode);
  PostStatus = PostPhase::kWaiting;
  sim::LimitLargestAllocation(1 << 20);
  const std::u16string huge(1 << 20, u'x');
  std::vector<PostMenuItem> items(30000, PostMenuItem{.token = 2});
  uint8_t selection = 0xAA;
  uint16_t chosen = 0;
  void* progress = nullptr;
  const struct {
    const char* what;
    std::function<EFI_STATUS()> popup;
  } cases[] = {
      {"message box", [&] { return manager_->DisplayMessageBox(u"t", huge.c_str(), MESSAGE_BOX_OK, &selection); }},
      {"message box with a legend",
       [&] {
         return manager_->DisplayMessageBoxEx(u"t", u"m", huge.c_str(), 0, MESSAGE_BOX_OK, nullptr, 0, nullptr, 0,
                                              &selection, nullptr);
       }},
      {"info box", [&] { return manager_->DisplayInfoBox(huge.c_str(), u"m", 0, nullptr); }},
      {"progress box",
       [&] { return manager_->DisplayProgressBox(1, u"t", huge.c_str(), nullptr, 0, &progress, nullptr); }},
      {"menu",
       [&] {
         return manager_->DisplayPostMenu(nullptr, 0, 0, items.data(), static_cast<uint16_t>(items.size()), &chosen);
       }},
  };
  for (const auto& test : cases) {
    status_ = EFI_NOT_STARTED;
    sim::Start([&] {
      status_ = test.popup();
      sim::StopProcessor();
    });
    // A box that did open closes again.
    sim::Keys().Press(SCAN_ESC);
    ASSERT_TRUE(Closed()) << test.what;
    EXPECT_EQ(status_, EFI_OUT_OF_RESOURCES) << test.what;
    EXPECT_FALSE(Screen().Shows(u"xxxxxxxx")) << test.what;
  }
  EXPECT_EQ(selection, 0xFF);
  EXPECT_EQ(progress, nullptr);
}

// A message of more lines than the screen has gives way at its end, so that the box and its button stay on the screen.
TEST_F(PostPopups, AMessageTallerThanTheScreenKeepsTheBoxOnIt) {
  SelectMode(kWideMode);
  std::u16string message;
  for (int line = 0; line < 40; ++line) message += Format(u"Line %d\r\n", line);
  uint8_t selection = 0xAA;
  Show([&] { return manager_->DisplayMessageBox(u"Long", message.c_str(), MESSAGE_BOX_OK, &selection); }, u"Line 0");
  EXPECT_TRUE(Screen().Shows(u"Long")) << Screen().Dump();
  EXPECT_TRUE(Screen().Shows(u"Ok")) << Screen().Dump();
  EXPECT_FALSE(Screen().Shows(u"Line 39"));
  Type(u"\r");
  ASSERT_TRUE(Closed());
  EXPECT_EQ(selection, 0);
}

// The driver-health repair shows its box while a boot has set the wide layout over a console of 80 by 25.
TEST_F(PostPopups, ABoxOnASmallerConsoleIsCentredOnIt) {
  uint8_t selection = 0;
  Show([&] { return manager_->DisplayMessageBox(u"Driver Health", u"Save configuration and exit?", 1, &selection); },
       u"Save configuration and exit?");
  EXPECT_EQ(Screen().Find(u"Save configuration and exit?"), (sim::TextScreen::Position{26, 11})) << Screen().Dump();
  EXPECT_EQ(Screen().Find(u"Driver Health")->row, 9u);
  // Nothing of the box lies outside its rows.
  for (const size_t row : {8u, 16u}) EXPECT_EQ(Screen().Row(row).find_first_not_of(u' '), std::u16string::npos);
  Type(u"\r");
  ASSERT_TRUE(Closed());
}

TEST_F(PostPopups, MessageBoxExRefusesTooManyButtonsAndEndsOnAHotKey) {
  SelectMode(kWideMode);
  const uint16_t five[] = {1, 2, 3, 4, 5};
  uint8_t selection = 7;
  PostHotKey key;
  EXPECT_EQ(
      manager_->DisplayMessageBoxEx(u"T", u"M", nullptr, 0, MESSAGE_BOX_CUSTOM, five, 5, nullptr, 0, &selection, &key),
      EFI_UNSUPPORTED);
  EXPECT_EQ(
      manager_->DisplayMessageBoxEx(u"T", u"M", nullptr, 0, MESSAGE_BOX_CUSTOM, five, 0, nullptr, 0, &selection, &key),
      EFI_INVALID_PARAMETER);

  const PostHotKey f2{.scanCode = SCAN_F2};
  Show(
      [&] {
        return manager_->DisplayMessageBoxEx(u"Critical", u"Something went wrong", nullptr, MESSAGE_BOX_COLOUR_CRITICAL,
                                             MESSAGE_BOX_OK, nullptr, 0, &f2, 1, &selection, &key);
      },
      u"Something went wrong");
  const auto message = *Screen().Find(u"Something went wrong");
  EXPECT_EQ(Screen().At(message.column, message.row).attribute, 0x4F);
  Press(SCAN_F2);
  ASSERT_TRUE(Closed());
  EXPECT_EQ(status_, EFI_SUCCESS);
  EXPECT_EQ(key.scanCode, 0x0C);
  EXPECT_EQ(selection, 7);
}

TEST_F(PostPopups, AProgressBoxFillsItsBarAndLeavesTheCallersLegendAlone) {
  SelectMode(kWideMode);
  const std::u16string message(41, u'm');
  static const char16_t kLegend[] = u"Please wait";
  void* box = nullptr;
  ASSERT_EQ(manager_->DisplayProgressBox(PROGRESS_BOX_OPEN, u"Flash", message.c_str(), kLegend, 0, &box, nullptr),
            EFI_SUCCESS);
  ASSERT_NE(box, nullptr);
  const auto shown = *Screen().Find(message);
  const size_t left = shown.column - 2;  // the width is 45: the message and four cells of frame
  EXPECT_EQ(left, (100u - 45) / 2);

  struct Step {
    uint64_t percentage;
    std::u16string_view label;
    size_t blocks;
  };
  for (const Step& step : {Step{50, u"50%", 17}, Step{100, u"100%", 43}}) {
    EXPECT_EQ(
        manager_->DisplayProgressBox(PROGRESS_BOX_UPDATE, nullptr, nullptr, nullptr, step.percentage, &box, nullptr),
        EFI_SUCCESS);
    EXPECT_TRUE(Screen().Shows(step.label)) << Screen().Dump();
    const size_t barRow = Screen().Find(step.label)->row + 1;
    EXPECT_EQ(CountInRow(barRow, BLOCKELEMENT_FULL_BLOCK, 0x13), step.blocks) << Screen().Dump();
  }
  EXPECT_TRUE(Screen().Shows(kLegend));
  const size_t blocks = sim::AllocationCount();
  EXPECT_EQ(manager_->DisplayProgressBox(PROGRESS_BOX_CLOSE, nullptr, nullptr, nullptr, 0, &box, nullptr), EFI_SUCCESS);
  EXPECT_EQ(box, nullptr);
  EXPECT_LE(sim::AllocationCount(), blocks);
  EXPECT_EQ(std::u16string(kLegend), u"Please wait");
  EXPECT_EQ(manager_->DisplayProgressBox(PROGRESS_BOX_CLOSE, nullptr, nullptr, nullptr, 0, &box, nullptr),
            EFI_UNSUPPORTED);
}

// While the graphical setup runs, a box that times out gives back the screen under it. A second box takes the place of
// the first, whose timer goes with it.
TEST_F(PostPopups, AnInfoBoxReplacesTheLastAndLeavesWhenItsTimeIsUp) {
  SelectMode(kWideMode);
  const ScopedValue setup(PostStatus, PostPhase::kGraphicalSetup);
  EFI_EVENT timer = nullptr;
  ASSERT_EQ(manager_->DisplayInfoBox(u"Info", u"First notice", 5, &timer), EFI_SUCCESS);
  EXPECT_TRUE(Screen().Shows(u"First notice")) << Screen().Dump();
  sim::Advance(std::chrono::seconds(3));
  ASSERT_EQ(manager_->DisplayInfoBox(u"Info", u"Second notice", 5, &timer), EFI_SUCCESS);
  EXPECT_FALSE(Screen().Shows(u"First notice")) << Screen().Dump();

  // The first box's time is up now, and nothing happens.
  sim::Advance(std::chrono::seconds(3));
  EXPECT_TRUE(Screen().Shows(u"Second notice")) << Screen().Dump();
  sim::Advance(std::chrono::seconds(3));
  EXPECT_FALSE(Screen().Shows(u"Second notice")) << Screen().Dump();

  // Without a time the box stays.
  ASSERT_EQ(manager_->DisplayInfoBox(u"Info", u"Lasting notice", 0, &timer), EFI_SUCCESS);
  sim::Advance(std::chrono::seconds(30));
  EXPECT_TRUE(Screen().Shows(u"Lasting notice")) << Screen().Dump();
}

struct MenuCalls {
  static inline size_t count = 0;
  static void Count(void*, void*, uint16_t*) { ++count; }
};

TEST_F(PostPopups, APostMenuSkipsSeparatorsAndDisabledItemsAndRunsHotKeyCallbacks) {
  SelectMode(kWideMode);
  PostStatus = PostPhase::kWaiting;
  const uint16_t a = NewHiiStringAllLanguages(DriverHiiHandle, u"Alpha item");
  const uint16_t b = NewHiiStringAllLanguages(DriverHiiHandle, u"Bravo item");
  const uint16_t c = NewHiiStringAllLanguages(DriverHiiHandle, u"Charlie item");
  const uint16_t d = NewHiiStringAllLanguages(DriverHiiHandle, u"Delta item");
  const uint16_t title = NewHiiStringAllLanguages(DriverHiiHandle, u"Please select boot device");
  std::vector<PostMenuItem> items(4);
  items[0].token = a;
  items[2] = {.token = b, .kind = POST_MENU_ITEM_DISABLED};
  items[3].token = c;

  struct Case {
    std::vector<EFI_SCAN_CODE> keys;
    EFI_STATUS status;
    uint16_t selection;
  };
  for (const Case& test : {Case{{SCAN_DOWN}, EFI_SUCCESS, 3}, Case{{SCAN_ESC}, EFI_ABORTED, 0}}) {
    uint16_t selection = 0;
    Show([&] { return manager_->DisplayPostMenu(DriverHiiHandle, title, 0, items.data(), 4, &selection); },
         u"Charlie item");
    for (const EFI_SCAN_CODE key : test.keys) Press(key);
    if (test.keys.back() != SCAN_ESC) Type(u"\r");
    ASSERT_TRUE(Closed());
    EXPECT_EQ(status_, test.status);
    if (test.status == EFI_SUCCESS) {
      EXPECT_EQ(selection, test.selection);
    }
  }

  // A hidden item answers its hot key with its callback, and the highlight stays where it was.
  items.push_back(
      {.token = d, .hotKey = {.scanCode = SCAN_F5}, .callback = MenuCalls::Count, .kind = POST_MENU_ITEM_HIDDEN});
  uint16_t selection = 3;
  Show([&] { return manager_->DisplayPostMenu(DriverHiiHandle, title, 0, items.data(), 5, &selection); },
       u"Charlie item");
  EXPECT_FALSE(Screen().Shows(u"Delta item"));
  Press(SCAN_F5);
  EXPECT_EQ(MenuCalls::count, 1u);
  Type(u"\r");
  ASSERT_TRUE(Closed());
  EXPECT_EQ(status_, EFI_SUCCESS);
  EXPECT_EQ(selection, 3);

  // The caller's index counts a hidden item in front of the others.
  std::vector<PostMenuItem> hiddenFirst(3);
  hiddenFirst[0] = {
      .token = d, .hotKey = {.scanCode = SCAN_F5}, .callback = MenuCalls::Count, .kind = POST_MENU_ITEM_HIDDEN};
  hiddenFirst[1].token = a;
  hiddenFirst[2].token = c;
  selection = 2;
  Show([&] { return manager_->DisplayPostMenu(DriverHiiHandle, title, 0, hiddenFirst.data(), 3, &selection); },
       u"Charlie item");
  Type(u"\r");
  ASSERT_TRUE(Closed());
  EXPECT_EQ(selection, 2);

  // Nothing to select.
  std::vector<PostMenuItem> none(2);
  none[1] = {.token = b, .kind = POST_MENU_ITEM_DISABLED};
  uint16_t first = 0;
  EXPECT_EQ(manager_->DisplayPostMenu(DriverHiiHandle, title, 0, none.data(), 2, &first), EFI_UNSUPPORTED);
}

TEST_F(PostPopups, ATextBoxFiltersDigitsMasksSecretsAndKeepsTheBuffersOnEsc) {
  SelectMode(kWideMode);
  const uint16_t title = NewHiiStringAllLanguages(DriverHiiHandle, u"Enter the serial");
  const uint16_t number = NewHiiStringAllLanguages(DriverHiiHandle, u"Number");
  const uint16_t secret = NewHiiStringAllLanguages(DriverHiiHandle, u"Secret");
  for (const bool escape : {false, true}) {
    char16_t digits[9] = u"";
    char16_t hidden[9] = u"";
    TextBoxField fields[] = {
        {.prompt = number, .maximumLength = 8, .characterClass = TEXT_BOX_DIGITS, .text = digits},
        {.prompt = secret, .maximumLength = 8, .masked = 1, .text = hidden},
    };
    Show([&] { return manager_->DisplayTextBox(DriverHiiHandle, title, fields, 2, nullptr); }, u"Enter the serial");
    Type(u"1a2!");
    if (escape) {
      Press(SCAN_ESC);
      ASSERT_TRUE(Closed());
      EXPECT_EQ(status_, EFI_ABORTED);
      EXPECT_EQ(std::u16string(digits), u"");
      continue;
    }
    Type(u"\r");
    Type(u"pw");
    EXPECT_TRUE(Screen().Shows(u"[**")) << Screen().Dump();
    EXPECT_FALSE(Screen().Shows(u"pw"));
    Type(u"\r");
    ASSERT_TRUE(Closed());
    EXPECT_EQ(status_, EFI_SUCCESS);
    EXPECT_EQ(std::u16string(digits), u"12");
    EXPECT_EQ(std::u16string(hidden), u"pw");
  }
  EXPECT_EQ(manager_->DisplayTextBox(DriverHiiHandle, title, nullptr, 0, nullptr), EFI_INVALID_PARAMETER);
}

// A message that starts with the cursor at or past the right edge of its area begins the next row; the window is
// narrower than the wide screen.
TEST_F(PostPopups, AMessageAtOrPastTheRightEdgeStartsOnTheNextRow) {
  SelectMode(kWideMode);
  struct Case {
    MessagePlace place;
    size_t column;
  };
  for (const auto& [place, column] :
       {Case{MessagePlace::kAtCursor, ScreenColumns}, Case{MessagePlace::kAtCursor, 250},
        Case{MessagePlace::kInWindow, kFallbackLayout.columns}, Case{MessagePlace::kInWindow, 95}}) {
    SCOPED_TRACE(column);
    ResetPostMessageWindow();
    PostCursorColumn = column;
    PostCursorRow = 2;
    WritePostMessage(u"ab", place);
    EXPECT_EQ(ActiveScreenBuffer[CellIndex(0, 3)].character, u'a');
    EXPECT_EQ(ActiveScreenBuffer[CellIndex(1, 3)].character, u'b');
    EXPECT_EQ(PostCursorRow, place == MessagePlace::kInWindow ? 4u : 3u);
  }
}

// A driver that draws the popups itself. It is told where our state lies, and reads it there.
struct Delegate {
  static inline std::map<SharedItem, std::pair<void*, void*>> shared;
  static inline size_t initialized = 0;
  static inline std::u16string message;
  // A refusal of the last item means that the delegate is not ready, and the text-mode popups stand in.
  static inline bool refuseTableKey = false;

  static inline PostScreenDelegateProtocol protocol{
      .DisplayMessageBox =
          [](const char16_t*, const char16_t* text, uint8_t, uint8_t* selection) {
            message = text;
            *selection = 7;
            return EFI_SUCCESS;
          },
      .Initialize =
          [](EFI_HANDLE, EFI_SYSTEM_TABLE*) {
            ++initialized;
            return EFI_SUCCESS;
          },
      .ShareItem =
          [](SharedItem item, bool, void* first, void* second) {
            shared[item] = {first, second};
            return refuseTableKey && item == SharedItem::kBgrtTableKey ? EFI_NOT_READY : EFI_SUCCESS;
          },
  };
};

TEST_F(PostPopups, ADelegateDrawsTheMessageBoxesWhenItIsReady) {
  SelectMode(kWideMode);
  ASSERT_EQ(InstallProtocol(&Delegate::protocol), EFI_SUCCESS);
  uint8_t selection = 0;
  EXPECT_EQ(manager_->DisplayMessageBox(u"Title", u"Drawn elsewhere", MESSAGE_BOX_OK, &selection), EFI_SUCCESS);
  EXPECT_EQ(Delegate::message, u"Drawn elsewhere");
  EXPECT_EQ(selection, 7);
  EXPECT_FALSE(Screen().Shows(u"Drawn elsewhere"));
  EXPECT_EQ(Delegate::initialized, 1u);
  EXPECT_EQ(Delegate::shared.at(SharedItem::kPostStatus).second, &PostStatus);
  EXPECT_EQ(Delegate::shared.at(SharedItem::kHiiHandle).first, &DriverHiiHandle);

  Delegate::refuseTableKey = true;
  Show([&] { return manager_->DisplayMessageBox(u"Title", u"Drawn here", MESSAGE_BOX_OK, &selection); }, u"Drawn here");
  Press(SCAN_ESC);
  ASSERT_TRUE(Closed());
  EXPECT_EQ(Delegate::message, u"Drawn elsewhere");
}

}  // namespace

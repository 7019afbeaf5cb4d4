#include <gtest/gtest.h>

#include "board/entries.h"
#include "board/key_injection.h"
#include "platform/base/protocol.h"
#include "platform/protocols/console_control.h"
#include "platform/protocols/vendor_key.h"
#include "tests/firmware/firmware.h"
#include "tests/firmware/keyboard.h"

namespace board {
namespace {

class BoardKeys : public testing::Test {
 protected:
  BoardKeys() {
    sim::PowerOn();
    sim::Keys().Install();
    ConsoleControlEntry(gImageHandle, gST);
    KeysEntry(gImageHandle, gST);
    keys_ = HandleProtocol<VendorKeyProtocol>(gST->ConsoleInHandle);
    injection_ = LocateProtocol<KeyInjectionProtocol>();
  }

  std::u16string ReadAll() {
    std::u16string text;
    for (TextKeyRecord key; keys_->ReadKey(keys_, &key) == EFI_SUCCESS;) text += key.unicodeChar;
    return text;
  }

  VendorKeyProtocol* keys_;
  KeyInjectionProtocol* injection_;
};

TEST_F(BoardKeys, InjectedKeysWakeAWaiterAndBareModifiersAreDropped) {
  EXPECT_EQ(gBS->CheckEvent(keys_->WaitForKey), EFI_NOT_READY);
  injection_->PushKey({SCAN_NULL, u'a'});
  EXPECT_EQ(gBS->CheckEvent(keys_->WaitForKey), EFI_SUCCESS);

  sim::Keys().Press(SCAN_NULL, EFI_LEFT_SHIFT_PRESSED);
  sim::Keys().Press(u'B', EFI_LEFT_SHIFT_PRESSED);
  EXPECT_EQ(ReadAll(), u"aB");
}

TEST_F(BoardKeys, TheLockHoldsForEveryReaderUntilExactlyThePasswordIsTyped) {
  auto* control = LocateProtocol<EFI_CONSOLE_CONTROL_PROTOCOL>();
  ASSERT_EQ(control->LockStdIn(control, u"open"), EFI_SUCCESS);
  EXPECT_EQ(injection_->PushKey({SCAN_NULL, u'a'}), EFI_ACCESS_DENIED);

  sim::Keys().Type(u"opened\rope\rx");
  EFI_INPUT_KEY key;
  EXPECT_EQ(gST->ConIn->ReadKeyStroke(gST->ConIn, &key), EFI_NOT_READY);

  sim::Keys().Type(u"\ropen\rok");
  EXPECT_EQ(ReadAll(), u"");
  EXPECT_EQ(ReadAll(), u"ok");
}

}  // namespace
}  // namespace board

// What the screen capture and the user profiles say when a file cannot be saved to the stick.
#include "gui/pages/usb_save_failure.h"

#include <gtest/gtest.h>

#include "generated/strings.h"
#include "platform/base/text.h"
#include "tests/firmware/disk.h"
#include "tests/firmware/firmware.h"

namespace {

TEST(UsbSaveFailure, TheTextFollowsTheStepThatFailed) {
  sim::PowerOn();
  struct Case {
    const char* what;
    void (*fault)(sim::Disk&);
    std::optional<EFI_STRING_ID> capture;
    std::optional<EFI_STRING_ID> profile;
  };
  const Case cases[] = {
      {"a good stick", [](sim::Disk&) {}, std::nullopt, std::nullopt},
      {"a file system that cannot create files", [](sim::Disk& disk) { disk.createFault = EFI_UNSUPPORTED; },
       STR_CAPTURE_UNSUPPORTED_DRIVE, STR_CAPTURE_UNSUPPORTED_DRIVE},
      {"a failing write", [](sim::Disk& disk) { disk.writeFault = EFI_DEVICE_ERROR; }, STR_CAPTURE_OUT_OF_SPACE,
       STR_PROFILE_SAVE_FAILED},
      {"a full stick", [](sim::Disk& disk) { disk.capacity = 100; }, STR_CAPTURE_OUT_OF_SPACE, STR_PROFILE_SAVE_FAILED},
      {"a write-protected stick", [](sim::Disk& disk) { disk.media.ReadOnly = true; }, STR_CAPTURE_READ_ONLY,
       STR_CAPTURE_READ_ONLY},
  };
  for (const Case& test : cases) {
    sim::Disk& stick = sim::Disk::Attach(sim::UsbPath());
    stick.Put(u"\\OLD.CMO", Bytes(10, 1));
    test.fault(stick);
    // The list is made again for each stick: it is the only drive there is.
    ASSERT_EQ(ListUsbDrives().size(), 1u);
    for (const std::u16string_view path : {u"fs0:\\OLD.CMO", u"fs0:\\NEW.CMO"}) {
      const WriteResult result = WriteUsbFile(path, Bytes(200, 2));
      EXPECT_EQ(UsbSaveFailure(result, STR_CAPTURE_OUT_OF_SPACE), test.capture) << test.what << " " << Narrow(path);
      EXPECT_EQ(UsbSaveFailure(result, STR_PROFILE_SAVE_FAILED), test.profile) << test.what << " " << Narrow(path);
    }
    // A failed save leaves the earlier file as it was.
    EXPECT_EQ(stick.Get(u"\\OLD.CMO"), test.capture ? Bytes(10, 1) : Bytes(200, 2)) << test.what;
    stick.Detach();
  }
}

}  // namespace

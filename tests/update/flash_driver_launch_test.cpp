/*
 * Checks how the flash driver inside an update image is started in place of the running one, and
 * how it is put away again. The fixture installs one protocol as the running driver and builds
 * images whose entry installs the protocol of the shared fake. The tests pass such images, bare,
 * in capsules or signed, to the loader, and then look at which protocol is found and how many
 * handles carry one. An empty key loads unsigned images; with the test key, a file must pass the
 * signature check before its driver starts.
 */
#include <gmock/gmock.h>

#include "generated/test_signing_key.h"
#include "platform/base/protocol.h"
#include "tests/firmware/firmware.h"
#include "tests/firmware/images.h"
#include "tests/support/firmware_images.h"
#include "update/image/flash_driver_launch.h"

namespace {

// A flash driver as an image carries it: it installs its protocol when it starts.
struct FakeDriver {
  FlashDriverData data{};
  uint32_t mode = 0;
  uint32_t counter = 0;
  FlashDriverProtocol protocol{};
  uint32_t checkResult = 0;
  // Counted at the top of the entry, so a driver that starts and then fails is told apart from one
  // that was not started.
  int started = 0;
  const void* checkedImage = nullptr;
  uint32_t checkedArgument = 0;
  // The mode at the moment of the check call, kept because the value behind the pointer can change
  // afterwards.
  uint32_t modeSeen = 0;
};
// The check function in the protocol captures nothing and reaches the fake's state through this
// pointer.
FakeDriver* fake = nullptr;

class Launch : public testing::Test {
 protected:
  void SetUp() override {
    sim::PowerOn();
    static FakeDriver driver;
    fake = &driver;
    // The protocol's data points back into the fake, so what the code under test writes through
    // these pointers can be read here.
    fake->data.mode = &fake->mode;
    fake->data.counter = &fake->counter;
    fake->protocol = {nullptr, &fake->data, nullptr, [](const void* image, FlashProgress, uint32_t argument) {
                        fake->checkedImage = image;
                        fake->checkedArgument = argument;
                        fake->modeSeen = *fake->data.mode;
                        return fake->checkResult;
                      }};
    InstallProtocol(runningHandle_, &running_);
  }

  // The first status is what loading the image gives, the second what its entry returns. With a
  // failing second status the entry leaves before it installs the protocol.
  static Bytes Driver(EFI_STATUS loadStatus = EFI_SUCCESS, EFI_STATUS startStatus = EFI_SUCCESS) {
    return sim::MakeImage({.entry =
                               [startStatus](EFI_HANDLE) {
                                 ++fake->started;
                                 if (EFI_ERROR(startStatus)) return startStatus;
                                 return InstallProtocol(&fake->protocol);
                               },
                           .loadStatus = loadStatus,
                           .isDriver = true});
  }
  static Bytes Signed(ByteView image, ByteView key = kTestSigningKeyDer) { return test::SignedCapsule(image, key); }
  static FlashDriverProtocol* Installed() { return LocateProtocol<FlashDriverProtocol>(); }

  FlashDriverProtocol running_{};
  EFI_HANDLE runningHandle_ = nullptr;
};

TEST_F(Launch, StartsTheCandidatesDriverAndPutsItAwayAgain) {
  ASSERT_EQ(LoadFlashDriverFromImage(test::ImageWithDriver(Driver()), {}), EFI_SUCCESS);
  EXPECT_EQ(Installed(), &fake->protocol);
  // One handle, not two: the running driver's protocol is taken away while the candidate's is
  // there, so a search cannot find the wrong one.
  EXPECT_EQ(LocateHandles<FlashDriverProtocol>().size(), 1u);
  EXPECT_TRUE(IsCandidateFlashDriverRunning());

  // A second candidate replaces the first, not the running driver.
  ASSERT_EQ(LoadFlashDriverFromImage(test::Capsule(test::ImageWithDriver(Driver())), {}), EFI_SUCCESS);
  EXPECT_EQ(LocateHandles<FlashDriverProtocol>().size(), 1u);

  RestoreRunningFlashDriver();
  EXPECT_EQ(Installed(), &running_);
  EXPECT_EQ(LocateHandles<FlashDriverProtocol>().size(), 1u);
  EXPECT_FALSE(IsCandidateFlashDriverRunning());
}

TEST_F(Launch, LeavesTheRunningDriverInPlaceWhenTheCandidateFails) {
  const struct {
    const char* name;
    Bytes file;
    EFI_STATUS status;
    int starts;
  } cases[] = {
      {"no driver", test::Volume({}), EFI_NOT_FOUND, 0},
      {"junk", Bytes(5000, 0x5A), EFI_NOT_FOUND, 0},
      {"refused by the security policy", test::ImageWithDriver(Driver(EFI_SECURITY_VIOLATION)), EFI_SECURITY_VIOLATION,
       0},
      {"entry fails", test::ImageWithDriver(Driver(EFI_SUCCESS, EFI_DEVICE_ERROR)), EFI_DEVICE_ERROR, 1},
  };
  for (const auto& [name, file, status, starts] : cases) {
    fake->started = 0;
    EXPECT_EQ(LoadFlashDriverFromImage(file, {}), status) << name;
    EXPECT_EQ(fake->started, starts) << name;
    EXPECT_EQ(Installed(), &running_) << name;
    EXPECT_EQ(LocateHandles<FlashDriverProtocol>().size(), 1u) << name;
  }
  // A candidate that was loaded but refused or failed must be unloaded too, not only left without
  // a protocol.
  EXPECT_EQ(sim::LoadedImageCount(), 0u);
}

TEST_F(Launch, RunsNothingOfAnImageWithoutAGoodSignature) {
  const Bytes image = test::ImageWithDriver(Driver());
  const Bytes good = Signed(image);
  // The untouched file passes first, so the refusals below come from what was changed in each
  // copy.
  ASSERT_EQ(VerifyImageSignature(good, kTestPublicKeyDer), EFI_SUCCESS);

  // Each copy differs from the good file in a single bit. Byte 20 lies in the flags of the capsule
  // header, behind the 16-byte GUID and the 4-byte header size.
  Bytes tamperedImage = good;
  tamperedImage[tamperedImage.size() - 100] ^= 1;
  Bytes tamperedHeader = good;
  tamperedHeader[20] ^= 1;
  Bytes tamperedSignature = good;
  tamperedSignature[40] ^= 1;
  Bytes truncated(good.begin(), good.end() - 1024);
  // Bytes 24 to 27 of a capsule header are the size of the whole capsule. They are set to the
  // shortened length, so the header agrees with the file and does not give the cut away by itself.
  StoreUnsigned(MutableByteView(truncated).subspan(24, 4), truncated.size());
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"bare image", image},
      {"unsigned capsule", test::Capsule(image)},
      {"image changed", tamperedImage},
      {"header changed", tamperedHeader},
      {"signature changed", tamperedSignature},
      {"truncated", truncated},
      {"no signature in the gap", test::Capsule(image, test::SignatureGap({}))},
  };
  for (const auto& [name, file] : cases) {
    EXPECT_EQ(LoadFlashDriverFromImage(file, kTestPublicKeyDer), EFI_SECURITY_VIOLATION) << name;
  }
  // Checked after the whole table: not one entry ran, so the signature is judged before the driver
  // gets control.
  EXPECT_EQ(fake->started, 0);
  EXPECT_EQ(Installed(), &running_);

  ASSERT_EQ(LoadFlashDriverFromImage(good, kTestPublicKeyDer), EFI_SUCCESS);
  EXPECT_EQ(fake->started, 1);
}

TEST_F(Launch, AsksTheDriverToCheckTheWholeImage) {
  const Bytes file = test::Capsule(test::ImageWithDriver(Driver()));
  ASSERT_EQ(LoadFlashDriverFromImage(file, {}), EFI_SUCCESS);
  // A driver answer of 0 means success and gives the file's size back; any number such as the 7
  // below gives no value.
  EXPECT_EQ(CheckImageWithFlashDriver(file, *Installed()), file.size());
  // The driver gets the caller's own bytes, the capsule header included, and not a copy or only
  // the image inside.
  EXPECT_EQ(fake->checkedImage, file.data());
  EXPECT_EQ(fake->checkedArgument, kFlashWholeImage);
  EXPECT_EQ(fake->modeSeen, kFlashModeUpdate);
  EXPECT_EQ(fake->data.imageSize, file.size());

  fake->checkResult = 7;
  EXPECT_EQ(CheckImageWithFlashDriver(file, *Installed()), std::nullopt);
}

}  // namespace

/*
 * Sets the simulated firmware up in the constructor, so that a fixture can still add a disk, a
 * screen or stored passwords before the drivers run. PowerOn starts the drivers and then hands the
 * boot manager to the simulator; from there a test acts through Type and Press and looks through
 * WaitForScreen. Simulated time moves on inside these helpers, and their waits also end when the
 * machine stops, as it does once the boot disk's loader has started.
 */
#include "tests/post/post_machine.h"

#include "board/boot_manager.h"
#include "board/entries.h"
#include "driver/entry.h"
#include "platform/base/protocol.h"
#include "platform/base/variable.h"
#include "post/security/password_encoding.h"
#include "post/security/passwords.h"
#include "tests/firmware/display.h"
#include "tests/firmware/images.h"
#include "tests/firmware/keyboard.h"
#include "tests/firmware/mouse.h"
#include "tests/firmware/volume.h"

using namespace std::chrono_literals;

namespace {

constexpr EFI_GUID kDriverFile = "B7A1C3E2-5D48-4F09-9C6E-2F81D0A4B653"_guid;

}  // namespace

namespace {

sim::Volume& InstallMachine() {
  sim::PowerOn();
  sim::Keys().Install();
  sim::Console().Install();
  return sim::Volume::Install(sim::ReadHostFile(BRIX_GENERATED_DIR "/brix.fv"));
}

}  // namespace

// volume_ is a reference and must be bound here, so the whole installation runs inside the
// initializer.
PostMachine::PostMachine() : volume_(InstallMachine()) {}

sim::Disk& PostMachine::AttachBootDisk(uint16_t port) {
  sim::Disk& disk = sim::Disk::Attach(sim::SataPath(port));
  // The lambda keeps this, so the fixture has to outlive any run that may start the loader.
  disk.Put(u"\\EFI\\BOOT\\BOOTX64.EFI", sim::MakeImage({.entry = [this](EFI_HANDLE) {
             ++loaderStarts_;
             consoleFitDisplay_ =
                 sim::Console().laidOutFor == std::pair(sim::Display().Width(), sim::Display().Height());
             sim::StopProcessor();
             return EFI_SUCCESS;
           }}));
  return disk;
}

void PostMachine::AttachScreen() {
  sim::Display().Install({{1024, 768}}, 0);
  sim::Mouse().Install();
  // StartDrivers reads the flag once; set later, it would leave the keyboard and pictures drivers
  // unstarted.
  graphical_ = true;
}

void PostMachine::StartDrivers() {
  for (const auto entry : {board::VariablesEntry, board::ConsoleControlEntry, board::KeysEntry, board::FormsEntry,
                           board::BootManagerEntry}) {
    ASSERT_EQ(entry(gImageHandle, gST), EFI_SUCCESS);
  }
  if (graphical_) {
    for (const auto entry : {board::KeyboardEntry, board::PicturesEntry})
      ASSERT_EQ(entry(gImageHandle, gST), EFI_SUCCESS);
  }
  // Our driver gets a handle made for its own file in the volume, together with its strings, where
  // the board's entries share gImageHandle.
  const EFI_HANDLE image = volume_.CreateImageHandle(kDriverFile, sim::ReadHostFile(BRIX_GENERATED_DIR "/strings.hii"));
  ASSERT_EQ(DriverEntry(image, gST), EFI_SUCCESS);
}

void PostMachine::PowerOn() {
  StartDrivers();
  sim::Start([] { LocateProtocol<board::BootManagerProtocol>()->Run(); });
}

bool PostMachine::WaitForScreen(std::u16string_view text) {
  const bool shown = sim::RunUntil([&] { return sim::Stopped() || sim::Console().Shows(text); });
  // The wait also succeeds when the machine stops, so the text is looked for again: a boot that
  // never prompts ends the wait but gives false.
  return shown && sim::Console().Shows(text);
}

void PostMachine::Type(std::u16string_view text) {
  for (const char16_t character : text) {
    sim::Keys().Press(character);
    sim::RunUntil([] { return sim::Stopped() || sim::Keys().Empty(); });
    // An empty queue only means that the key was taken; the pause gives the reader time to act on
    // it. Six characters thus take at least 120 ms of simulated time.
    sim::Run(20ms);
  }
}

void PostMachine::Press(EFI_SCAN_CODE key) {
  sim::Keys().Press(key);
  sim::RunUntil([] { return sim::Stopped() || sim::Keys().Empty(); });
  sim::Run(20ms);
}

void PostMachine::StorePasswords(std::u16string_view user, std::u16string_view administrator) {
  SetupPasswordRecord record{.quietBoot = QuietBoot::kTextScreen};
  const auto field = [](std::u16string_view text, auto& stored) {
    // An empty password is not encoded, and its field keeps the record's initial value. Otherwise
    // the encoder is given the size of the field that receives the copy.
    if (!text.empty()) std::ranges::copy(EncodePasswordCopy(text, stored.size()), stored.begin());
  };
  field(user, record.user);
  field(administrator, record.administrator);
  ASSERT_EQ(WriteVariableAs({SetupPasswordRecord::kName, SetupPasswordRecord::kGuid}, kNonVolatileRuntime, record),
            EFI_SUCCESS);
}

size_t PostMachine::StatusCodeCount(uint32_t value) {
  return std::ranges::count(sim::Observed().statusCodes, value, &sim::StatusCode::value);
}

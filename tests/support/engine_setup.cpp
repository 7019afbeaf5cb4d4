/*
 * Brings the driver up in stages for tests of the engine: each function first runs the one before
 * it, from the board through the driver to the loaded setup data. The board is installed once and
 * kept in a static pointer, so later calls repeat only sim::PowerOn. Message boxes go to a
 * delegate that records them and answers at once, so none waits for a key.
 */
#include "tests/support/engine_setup.h"

#include "board/entries.h"
#include "driver/entry.h"
#include "engine/setup/setup_data_format.h"
#include "engine/vars/defaults.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "platform/protocols/post_screen_delegate.h"
#include "tests/firmware/firmware.h"
#include "tests/firmware/text_screen.h"
#include "tests/firmware/volume.h"

namespace test {
namespace {

constexpr EFI_GUID kDriverFile = "B7A1C3E2-5D48-4F09-9C6E-2F81D0A4B653"_guid;

EFI_STATUS RecordBox(const char16_t* title, const char16_t* message, uint8_t, uint8_t* selection) {
  Boxes().push_back({title ? title : u"", message ? message : u""});
  if (selection) *selection = 0;
  return EFI_SUCCESS;
}

// Success from both calls marks the delegate as ready; a refused item can bring the text-mode
// popups back.
PostScreenDelegateProtocol delegate{
    .DisplayMessageBox = RecordBox,
    .Initialize = [](EFI_HANDLE, EFI_SYSTEM_TABLE*) { return EFI_SUCCESS; },
    .ShareItem = [](SharedItem, bool, void*, void*) { return EFI_SUCCESS; },
};

sim::Volume* volume = nullptr;

}  // namespace

std::vector<ShownBox>& Boxes() { return sim::Immortal<std::vector<ShownBox>>(); }

void PowerOnBoard() {
  sim::PowerOn();
  if (volume) return;
  sim::Console().Install();
  // Set before the drivers start, so a failed start is reported once and not tried again.
  volume = &sim::Volume::Install(sim::ReadHostFile(BRIX_GENERATED_DIR "/brix.fv"));
  InstallProtocol(&delegate);
  if (EFI_ERROR(board::VariablesEntry(gImageHandle, gST)) || EFI_ERROR(board::FormsEntry(gImageHandle, gST))) {
    sim::Violation("the board's drivers did not start");
  }
}

EFI_STATUS StartDriver(bool withSetupData) {
  PowerOnBoard();
  if (!withSetupData) {
    // Only freeform sections whose data begins with the setup data GUID go. They leave the volume
    // that later calls share, and nothing here puts them back.
    std::erase_if(volume->Find(kDriverFile)->sections, [](const sim::Volume::Section& section) {
      return section.type == EFI_SECTION_FREEFORM_SUBTYPE_GUID &&
             ReadPadded<EFI_GUID>(section.data) == SETUP_DATA_SECTION_GUID;
    });
  }
  return DriverEntry(volume->CreateImageHandle(kDriverFile, sim::ReadHostFile(BRIX_GENERATED_DIR "/strings.hii")), gST);
}

EFI_STATUS EnterSetup() {
  RETURN_IF_ERROR(StartDriver());
  return LoadSetupDataAndCaches();
}

}  // namespace test

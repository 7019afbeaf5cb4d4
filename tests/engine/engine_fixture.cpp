#include "tests/engine/engine_fixture.h"

#include "board/entries.h"
#include "driver/entry.h"
#include "engine/setup/setup_data_format.h"
#include "engine/vars/defaults.h"
#include "platform/base/protocol.h"
#include "platform/protocols/post_screen_delegate.h"
#include "tests/firmware/firmware.h"
#include "tests/firmware/text_screen.h"
#include "tests/firmware/volume.h"

namespace {

constexpr EFI_GUID kDriverFile = "B7A1C3E2-5D48-4F09-9C6E-2F81D0A4B653"_guid;

EFI_STATUS RecordBox(const char16_t* title, const char16_t* message, uint8_t, uint8_t* selection) {
  EngineTest::Boxes().push_back({title ? title : u"", message ? message : u""});
  if (selection) *selection = 0;
  return EFI_SUCCESS;
}

PostScreenDelegateProtocol delegate{
    .DisplayMessageBox = RecordBox,
    .Initialize = [](EFI_HANDLE, EFI_SYSTEM_TABLE*) { return EFI_SUCCESS; },
    .ShareItem = [](SharedItem, bool, void*, void*) { return EFI_SUCCESS; },
};

sim::Volume* volume = nullptr;

}  // namespace

std::vector<ShownBox>& EngineTest::Boxes() { return sim::Immortal<std::vector<ShownBox>>(); }

void EngineTest::PowerOnBoard() {
  sim::PowerOn();
  if (volume) return;
  sim::Console().Install();
  volume = &sim::Volume::Install(sim::ReadHostFile(BRIX_GENERATED_DIR "/brix.fv"));
  InstallProtocol(&delegate);
  ASSERT_EQ(board::VariablesEntry(gImageHandle, gST), EFI_SUCCESS);
  ASSERT_EQ(board::FormsEntry(gImageHandle, gST), EFI_SUCCESS);
}

EFI_STATUS EngineTest::StartDriver(bool withSetupData) {
  PowerOnBoard();
  if (!withSetupData) {
    std::erase_if(volume->Find(kDriverFile)->sections, [](const sim::Volume::Section& section) {
      return section.type == EFI_SECTION_FREEFORM_SUBTYPE_GUID &&
             ReadPadded<EFI_GUID>(section.data) == SETUP_DATA_SECTION_GUID;
    });
  }
  return DriverEntry(volume->CreateImageHandle(kDriverFile, sim::ReadHostFile(BRIX_GENERATED_DIR "/strings.hii")), gST);
}

void EngineTest::EnterSetup() {
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  ASSERT_EQ(LoadSetupDataAndCaches(), EFI_SUCCESS);
}

const ControlRecord* EngineTest::FindControl(EFI_HII_HANDLE handle, uint16_t questionId) {
  for (const ControlRecord* control : LiveControls()) {
    if (control->handle == handle && control->questionId == questionId && control->opcode) return control;
  }
  return nullptr;
}

std::vector<std::pair<std::u16string, Bytes>> EngineTest::StoredVariables() {
  std::vector<std::pair<std::u16string, Bytes>> all;
  for (const sim::StoredVariable& variable : sim::Variables().variables) all.emplace_back(variable.name, variable.data);
  return all;
}

// Forms packages from other drivers: checked, merged beside the board's forms, and walked as the pages walk them.

#include "engine/browser/conditions.h"
#include "engine/browser/questions.h"
#include "engine/ifr/forms_package.h"
#include "engine/setup/merge.h"
#include "engine/vars/cache.h"
#include "tests/support/engine_setup.h"
#include "tests/support/forms_builder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (EFI_ERROR(test::EnterSetup())) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input is also taken for a whole package list, whose packages are walked too.
  FormsPackage::FromPackageList({data, size});

  constexpr EFI_GUID kName = "6E0F2C41-3A9B-4D58-B7E2-1C4F8A6D9B30"_guid;
  test::Ifr forms;
  forms.bytes.assign(data, data + size);
  const Bytes list = test::MakePackageList(kName, forms.bytes, {u"Device", u"Question", u"Help"});
  if (!FormsPackage::FromPackageList(list)) return 0;

  test::FormDriver device(forms, {u"Device", u"Question", u"Help"}, kName);
  device.stores = {{u"Data", Bytes(16)}};
  BuildSetupData();
  SetupVarCacheLoad();
  for (const ControlRecord* control : LiveControls()) {
    if (control->handle != device.HiiHandle()) continue;
    EvaluateControlConditions(*control);
    GetControlOptionList(*control);
    GetControlBytes(*control);
  }
  SetupVarCacheFree();
  FreeSetupData();
  return 0;
}

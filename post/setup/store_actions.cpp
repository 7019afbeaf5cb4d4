#include "post/setup/store_actions.h"

#include <algorithm>
#include <string_view>

#include "engine/browser/callbacks.h"
#include "engine/vars/cache.h"
#include "post/boot/launch.h"
#include "post/boot/legacy_groups.h"
#include "post/policies/driver_health.h"
#include "post/security/hdd_security.h"

void RunSelectionAction(const ControlRecord& control, const SpecialCondition& special) {
  switch (special.store->varStoreId) {
    case SPECIAL_KIND_FORM_SET_LIST: NotifyQuestionChanged(control.handle, special.value, *special.store); break;
    case SPECIAL_KIND_BBS_GROUPS:
      SelectBbsGroup(special.value);
      PublishBbsGroupSize();
      break;
    case SPECIAL_KIND_HDD_DRIVES: SelectHddSecurityDrive(special.value); break;
    case SPECIAL_KIND_HEALTH_DRIVERS: CountDriverHealthControllers(special.value); break;
    case SPECIAL_KIND_HEALTH_CONTROLLERS: RepairDriverHealthController(control, special.value); break;
  }
}

bool HasStoreFile(const SetupVariableRecord& store) {
  return (store.attributes & SPECIAL_FLAG_BOOT_VOLUME_FILE) ||
         ((store.attributes & SPECIAL_FLAG_BOOT_FILE_PATHS) && !store.name.empty());
}

EFI_STATUS BootStoreFile(const SetupVariableRecord& store) {
  EFI_STATUS failure = EFI_NOT_FOUND;
  const auto started = [&failure](EFI_STATUS status) {
    failure = MoreTellingFailure(failure, status);
    return !EFI_ERROR(status);
  };
  if ((store.attributes & SPECIAL_FLAG_BOOT_VOLUME_FILE) && started(BootFirmwareVolumeFile(store.guid))) {
    return EFI_SUCCESS;
  }
  if (!(store.attributes & SPECIAL_FLAG_BOOT_FILE_PATHS)) return failure;

  for (std::u16string_view paths = store.name; !paths.empty();) {
    const std::u16string_view path = paths.substr(0, paths.find(u'|'));
    if (started(BootFilePathOnAnyFileSystem(path))) return EFI_SUCCESS;
    paths.remove_prefix(std::min(path.size() + 1, paths.size()));
  }
  return failure;
}

MESSAGE_BOX_ID StoreFileFailureNotice(EFI_STATUS status) {
  if (IsRefusedImage(status)) return MSGBOX_SECURE_BOOT_SHELL;
  return status == EFI_NOT_FOUND ? MSGBOX_SHELL_NOT_FOUND : MSGBOX_SHELL_NOT_STARTED;
}

void SelectHddSecurityDrive(size_t drive) {
  std::vector<uint8_t> state = SetupVarCacheCopy(SETUP_VAR_HDD_SECURITY);
  if (state.empty()) return;
  ReadHddSecurityState(state, drive);
  SetupVarCacheWrite(SETUP_VAR_HDD_SECURITY, 0, state);
}

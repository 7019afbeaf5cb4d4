// EFI_FORM_BROWSER2_PROTOCOL.
#include <algorithm>
#include <utility>

#include "engine/browser/browser.h"
#include "engine/browser/callbacks.h"
#include "engine/browser/notices.h"
#include "engine/browser/text_setup.h"
#include "engine/browser/variable_context.h"
#include "engine/ifr/forms_package.h"
#include "engine/post_state.h"
#include "engine/setup/dynamic_form_sets.h"
#include "engine/setup/merge.h"
#include "engine/upcalls.h"
#include "engine/vars/cache.h"
#include "engine/vars/config_strings.h"
#include "platform/base/scope.h"
#include "platform/base/status.h"
#include "platform/uefi/services.h"

namespace {

EFI_STATUS SendForm(const EFI_FORM_BROWSER2_PROTOCOL*, EFI_HII_HANDLE* handles, size_t handleCount,
                    const EFI_GUID* formSet, EFI_FORM_ID, const EFI_SCREEN_DESCRIPTOR*, EFI_BROWSER_ACTION_REQUEST*) {
  if (SetupRunning || RunningTextSetup) {
    ShowEngineMessage(u"SendForm Unsupported", u"SendForm Not suppored Nestedly or from Valid Setup Context!");
    return EFI_UNSUPPORTED;
  }
  const ScopeExit cleanUp([] {
    DiscardPendingPackageChanges();
    SetupVarSnapshotFree();
  });
  if (!handles || handleCount == 0) return EFI_INVALID_PARAMETER;
  // A user's login opens no setup, whoever asks: setup holds the board's own forms, the boot order, the defaults and
  // the flash utility, whichever form sets it was given.
  if (SystemAccessLevel == AccessLevel::kUser) return EFI_ACCESS_DENIED;
  upcall::EnsurePostScreen();

  std::vector<EFI_HII_HANDLE> accepted(handles, handles + handleCount);
  std::erase_if(accepted, [](EFI_HII_HANDLE handle) { return !ExportFormsPackage(handle); });
  if (accepted.empty()) return EFI_NOT_FOUND;

  const ScopedValue onlyThese(SendFormHandles, std::move(accepted));
  const ScopedValue shownFirst(SendFormFormSetGuid, formSet ? std::optional(*formSet) : std::nullopt);
  if (CurrentValueCache.empty()) {
    SetupVarSnapshotFree();
    SetupVarCacheLoad();
  }
  // Setup waits for input, which it can do only at the lowest priority.
  const EFI_TPL callerTpl = gBS->RaiseTPL(TPL_HIGH_LEVEL);
  gBS->RestoreTPL(TPL_APPLICATION);
  const EFI_STATUS status = upcall::RunSetupForSendForm();
  gBS->RaiseTPL(callerTpl);
  return status;
}

// Two devices with the same driver declare the same store; the caller means its own.
std::optional<uint32_t> FindBufferStore(const EFI_GUID& guid, const char16_t* name) {
  std::optional<uint32_t> found;
  for (uint32_t index = 0; name && index < SetupVariableList.size(); ++index) {
    const SetupVariableRecord& record = SetupVariableList[index];
    if (record.Has(VARIABLE_FLAG_EFI) || record.HoldsOneValue() || record.guid != guid || record.name != name) continue;
    found = index;
    if (record.handle == BrowserVariableContext.handle) break;
  }
  return found;
}

EFI_STATUS Retrieve(ByteView value, size_t& resultsSize, char16_t* results) {
  const std::u16string block = FormatConfigBlock(value);
  const size_t needed = (block.size() + 1) * sizeof(char16_t);
  if (std::exchange(resultsSize, needed) < needed) return EFI_BUFFER_TOO_SMALL;
  std::memcpy(results, block.c_str(), needed);
  return EFI_SUCCESS;
}

// The text ends at its terminator or with the caller's buffer, whichever comes first.
EFI_STATUS Store(uint32_t index, MutableByteView value, const char16_t* results, size_t resultsSize) {
  if (!results) return EFI_INVALID_PARAMETER;
  const std::u16string_view buffer(results, resultsSize / sizeof(char16_t));
  RETURN_IF_ERROR(ApplyConfigBlocks(buffer.substr(0, buffer.find(u'\0')), value));
  // The driver hands back the variable itself, not a choice for one of its positions.
  if (IsConvertedVariable(index)) return WriteCacheRange(CurrentValueCache, index, 0, value);
  return SetupVarCacheWrite(index, 0, value);
}

EFI_STATUS BrowserCallback(const EFI_FORM_BROWSER2_PROTOCOL*, size_t* resultsSize, char16_t* results, bool retrieve,
                           const EFI_GUID* guid, const char16_t* name) {
  if (!DriverCallbackActive && !ConfigRoutingActive) return EFI_UNSUPPORTED;
  if (!resultsSize || (*resultsSize && !results)) return EFI_INVALID_PARAMETER;

  const std::optional<uint32_t> index = guid ? FindBufferStore(*guid, name) : BrowserVariableContext.variable;
  if (!index) return EFI_NOT_FOUND;
  const SetupVariableRecord* record = GetSetupVariable(*index);
  if (!record) return EFI_SUCCESS;
  if (record->Has(VARIABLE_FLAG_EFI) || record->Has(VARIABLE_FLAG_PRIVATE)) return EFI_INVALID_PARAMETER;

  Bytes value = SetupVarCacheCopy(*index);
  const ScopeExit wipe([&] { Wipe(value); });
  if (value.empty()) return EFI_SUCCESS;
  if (record->Has(VARIABLE_FLAG_NAME_VALUE)) return EFI_UNSUPPORTED;
  if (!retrieve) return Store(*index, value, results, *resultsSize);
  if (record->size) value.resize(record->size);
  return Retrieve(value, *resultsSize, results);
}

}  // namespace

EFI_FORM_BROWSER2_PROTOCOL FormBrowserProtocol{SendForm, BrowserCallback};

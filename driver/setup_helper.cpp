#include "driver/setup_helper.h"

#include "engine/setup/built_in.h"
#include "engine/strings/hii_strings.h"
#include "engine/vars/save.h"
#include "gui/pages/dialogs/text_input_dialog.h"
#include "gui/pages/dialogs/user_profile.h"
#include "gui/runtime/session.h"
#include "gui/widgets/editors/edit_box.h"
#include "platform/base/byte_writer.h"
#include "platform/base/pool.h"
#include "platform/base/protocol.h"
#include "platform/protocols/setup_helper.h"
#include "platform/protocols/setup_signals.h"
#include "post/flow/post_manager.h"

namespace {

// The variable list in the layout that board drivers know. Like the cache's table, each list keeps its place for the
// driver's life, as a driver may hold it; one for each number of variables that was asked for.
std::vector<Bytes> sharedVariableLists;

const uint32_t* ShareVariableList() {
  const auto count = static_cast<uint32_t>(SetupVariableList.size());
  // Padded so that the records are aligned.
  const size_t firstRecord = AlignUp((count + 1) * sizeof(uint32_t), alignof(StoredVariableRecord));
  ByteWriter list;
  list.U32(count);
  for (uint32_t index = 0; index < count; ++index) {
    list.U32(static_cast<uint32_t>(firstRecord + index * sizeof(StoredVariableRecord)));
  }
  list.Bytes(Bytes(firstRecord - list.Size()));
  for (const SetupVariableRecord& record : SetupVariableList) list.Write(ToStoredRecord(record));

  auto shared =
      std::ranges::find_if(sharedVariableLists, [&](const Bytes& kept) { return kept.size() == list.Size(); });
  if (shared == sharedVariableLists.end()) shared = sharedVariableLists.emplace(shared, list.Size());
  // Of the same size, so in the same place.
  std::ranges::copy(list.View(), shared->begin());
  return reinterpret_cast<const uint32_t*>(shared->data());
}

EFI_STATUS GetVariableCache(VariableCacheTables* tables) {
  if (!tables) return EFI_INVALID_PARAMETER;
  *tables = {ShareVariableCache(), ShareVariableList()};
  return EFI_SUCCESS;
}

EFI_STATUS WriteSetupVariable(uint32_t index, const void* buffer, uint64_t size) {
  return buffer ? SetupVarWrite(index, ViewBytes(buffer, size)) : EFI_INVALID_PARAMETER;
}

void* ReadSetupVariable(uint32_t index, uint64_t* size) {
  const Bytes value = SetupVarRead(index);
  if (size) *size = value.size();
  return value.empty() ? nullptr : PoolCopy(value);
}

uint8_t ShowTokenMessageBox(const MessageBoxDescriptor* descriptor, uint8_t style) {
  constexpr uint8_t kFailed = BrixSetupHelperProtocol::kMessageBoxFailed;
  if (!descriptor) return kFailed;
  const auto title = GetHiiStringPlatformLanguage(descriptor->handle, descriptor->title);
  const auto message = GetHiiStringPlatformLanguage(descriptor->handle, descriptor->message);
  uint8_t selection = kFailed;
  if (!title || !message) return kFailed;
  return EFI_ERROR(PostManager.DisplayMessageBox(title->c_str(), message->c_str(), style, &selection)) ? kFailed
                                                                                                       : selection;
}

EFI_STATUS FindCachedVariable(const char16_t* name, const EFI_GUID* guid, void** data, uint64_t* size) {
  if (!name || !guid || !data) return EFI_INVALID_PARAMETER;
  // Between runs of setup the values are gone, and with them whatever an earlier answer pointed at.
  if (CurrentValueCache.empty()) return EFI_NOT_READY;
  const std::optional<uint32_t> index = FindSetupVariable(name, *guid);
  if (!index) return EFI_NOT_FOUND;
  const CachedVariable variable = SharedCacheEntry(*index);
  // A variable that storage lacks has no value to point at.
  if (!variable.data) return EFI_NOT_FOUND;
  *data = variable.data;
  if (size) *size = variable.size;
  return EFI_SUCCESS;
}

uint64_t ShowNoticeBox(EFI_HII_HANDLE handle, uint16_t title, uint16_t text, char16_t* input, uint64_t maxLength) {
  // Outside the graphical setup nothing would draw the dialog, and its loop would wait for ever on a blank screen.
  if (IsGuiRunning()) ShowTextInputDialog(handle, title, text, input, maxLength);
  return 0;
}

EFI_STATUS LaunchUserProfileInSetup(ProfileCallback callback) {
  // The same for the profile dialog, and for the box that says that no drive is there.
  return IsGuiRunning() ? LaunchUserProfile(callback) : EFI_NOT_READY;
}

constexpr BrixSetupHelperProtocol kSetupHelper = {
    .GetVariableCache = GetVariableCache,
    .WriteSetupVariable = WriteSetupVariable,
    .ReadSetupVariable = ReadSetupVariable,
    .ShowTokenMessageBox = ShowTokenMessageBox,
    .FindCachedVariable = FindCachedVariable,
    .GetEditState = []() -> uint64_t { return EditKeyState; },
    .Reserved = [] { return EFI_SUCCESS; },
    .ShowNoticeBox = ShowNoticeBox,
    .LaunchUserProfile = LaunchUserProfileInSetup,
    .LoadSetupDefaults = [] { ApplyDefaultValues(StdDefaultsCache, nullptr); },
};

}  // namespace

void InstallSetupHelperProtocol() {
  if (!HandleProtocol<BrixSetupHelperProtocol>(gImageHandle)) InstallProtocol(gImageHandle, &kSetupHelper);
  SignalProtocolGuid(SETUP_HELPER_READY_SIGNAL_GUID);
}

#include "post/flow/post_notice.h"

#include "platform/base/protocol.h"
#include "platform/base/variable.h"
#include "platform/protocols/post_notice.h"
#include "platform/protocols/post_signals.h"
#include "post/flow/boot_flow.h"
#include "post/flow/post_flow.h"
#include "post/screens/post_screen.h"

namespace {

// The part of the "Setup" variable that says which notices a fast boot still has time for.
struct FastBootSettings {
  static constexpr VariableId kVariable{u"Setup", "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"_guid};
  static constexpr uint8_t kNoInputDevices = 2;
  static constexpr uint8_t kReasonNeedsNotice = 11;

  uint8_t other0[4];
  uint8_t fastBoot;
  uint8_t inputSupport;
  uint8_t other1[361];
  uint8_t noticeReason;
  uint8_t noticeForced;
  uint8_t other2[89];

  bool AllowsPreparation() const { return fastBoot && inputSupport != kNoInputDevices; }
  bool ForcesNotice() const { return noticeForced == 1 && noticeReason == kReasonNeedsNotice; }
};
static_assert(sizeof(FastBootSettings) == 458 && offsetof(FastBootSettings, noticeReason) == 367);

void AcknowledgeCmosFailure() {
  constexpr VariableId kVariable{CmosFailFlags::kName, CmosFailFlags::kGuid};
  std::optional<CmosFailFlags> flags = ReadVariableAs<CmosFailFlags>(kVariable);
  if (!flags || flags->noticePending != 1) return;
  flags->noticePending = 0;
  WriteVariableAs(kVariable, kNonVolatileRuntime, *flags);
}

}  // namespace

void ShowPostNotice() {
  SignalProtocolGuid(POST_NOTICE_SIGNAL_GUID);
  auto* notice = LocateProtocol<PostNoticeProtocol>();
  if (!notice) return;

  bool forced = false;
  if (ReadBootFlowVariable() == BootFlowCode::kFastBoot) {
    const std::optional settings = ReadVariableAs<FastBootSettings>(FastBootSettings::kVariable);
    if (settings && settings->AllowsPreparation()) notice->Prepare();
    notice->NoticePending = 0;
    forced = settings && settings->ForcesNotice();
  } else {
    notice->Prepare();
  }

  auto* gate = LocateProtocol<PostNoticeGateProtocol>();
  if (!gate || gate->MayShow(notice) != EFI_SUCCESS) return;
  if (notice->NoticePending != 1 && notice->UrgentNoticePending != 1 && !forced) return;

  EraseLogo();
  uint8_t enterSetup = 0;
  if (notice->ShowNotice(&enterSetup) == PostNoticeProtocol::kEnterSetup || enterSetup == 1) {
    EnterSetupRequested = true;
    CurrentBootFlow = BootFlowCode::kNormal;
    WriteBootFlowVariable(CurrentBootFlow);
  }
  AcknowledgeCmosFailure();
}

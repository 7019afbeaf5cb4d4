#include "platform/base/debug.h"

#include "platform/base/protocol.h"
#include "platform/uefi/status_code.h"

namespace {

// What status-code listeners can be relied on to take in one report.
constexpr size_t kMaximumLength = 255;
constexpr std::string_view kOverflowMark = "... DEBUG BUFFER OVERFLOW!!!\n";

}  // namespace

void DebugWrite(std::string text) {
  auto* statusCodes = gBS ? LocateProtocol<EFI_STATUS_CODE_RUNTIME_PROTOCOL>() : nullptr;
  if (!statusCodes) return;
  if (text.size() > kMaximumLength) text.replace(kMaximumLength - kOverflowMark.size(), text.npos, kOverflowMark);

  using Report = EFI_STATUS_CODE_STRING_DATA;
  const Report report{{sizeof(Report::DataHeader), sizeof(Report) - sizeof(Report::DataHeader), Report::kGuid},
                      EfiStringAscii,
                      text.c_str()};
  statusCodes->ReportStatusCode(EFI_DEBUG_CODE, 0, 0, nullptr, &report.DataHeader);
}

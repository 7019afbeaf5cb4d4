#include "platform/base/status.h"

#include <span>

namespace {

constexpr EFI_STATUS kPiBit = uint64_t{1} << 61;
constexpr EFI_STATUS kOemBit = uint64_t{1} << 62;

constexpr const char* kSuccessAndWarnings[] = {"EFI_SUCCESS", "EFI_WARN_UNKNOWN_GLYPH", "EFI_WARN_DELETE_FAILURE",
                                               "EFI_WARN_WRITE_FAILURE", "EFI_WARN_BUFFER_TOO_SMALL"};
constexpr const char* kErrors[] = {"EFI_LOAD_ERROR",           "EFI_INVALID_PARAMETER",  "EFI_UNSUPPORTED",
                                   "EFI_BAD_BUFFER_SIZE",      "EFI_BUFFER_TOO_SMALL",   "EFI_NOT_READY",
                                   "EFI_DEVICE_ERROR",         "EFI_WRITE_PROTECTED",    "EFI_OUT_OF_RESOURCES",
                                   "EFI_VOLUME_CORRUPTED",     "EFI_VOLUME_FULL",        "EFI_NO_MEDIA",
                                   "EFI_MEDIA_CHANGED",        "EFI_NOT_FOUND",          "EFI_ACCESS_DENIED",
                                   "EFI_NO_RESPONSE",          "EFI_NO_MAPPING",         "EFI_TIMEOUT",
                                   "EFI_NOT_STARTED",          "EFI_ALREADY_STARTED",    "EFI_ABORTED",
                                   "EFI_ICMP_ERROR",           "EFI_TFTP_ERROR",         "EFI_PROTOCOL_ERROR",
                                   "EFI_INCOMPATIBLE_VERSION", "EFI_SECURITY_VIOLATION", "EFI_CRC_ERROR",
                                   "EFI_END_OF_MEDIA",         "EFI_UNDEFINED_29",       "EFI_UNDEFINED_30"};
constexpr const char* kPiWarnings[] = {"EFI_WARN_INTERRUPT_SOURCE_PENDING", "EFI_WARN_INTERRUPT_SOURCE_QUIESCED"};
constexpr const char* kPiErrors[] = {"EFI_INTERRUPT_PENDING", "EFI_REQUEST_UNLOAD_IMAGE", "EFI_NOT_AVAILABLE_YET"};
constexpr const char* kOemErrors[] = {"EFI_DBE_EOF", "EFI_DBE_BOF"};

struct StatusRange {
  EFI_STATUS first;
  std::span<const char* const> names;
};

constexpr StatusRange kRanges[] = {
    {EFI_SUCCESS, kSuccessAndWarnings},
    {EFI_LOAD_ERROR, kErrors},
    {kPiBit, kPiWarnings},
    {EFI_ERROR_BIT | kPiBit, kPiErrors},
    {EFI_ERROR_BIT | kOemBit | 1, kOemErrors},
};

}  // namespace

const char* EfiStatusName(EFI_STATUS status) {
  for (const auto& [first, names] : kRanges) {
    if (status - first < names.size()) return names[status - first];
  }
  return nullptr;
}

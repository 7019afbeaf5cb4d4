#include "post/policies/secure_boot_keys.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/browser/callbacks.h"
#include "engine/vars/config_strings.h"
#include "platform/base/protocol.h"
#include "platform/base/scope.h"
#include "platform/base/status.h"
#include "platform/base/variable.h"
#include "platform/protocols/boot_policies.h"
#include "platform/settings.h"
#include "platform/uefi/signature_list.h"

namespace {

constexpr size_t kMaxSignatureListsSize = 0x20000;
constexpr size_t kMinSignatureListSize = 45;
// A list that can hold a certificate, as against a bare hash.
constexpr size_t kMinCertificateListSize = 76;

enum SECURE_VAR_STATE : uint8_t {
  SECURE_VAR_ABSENT = 0,
  SECURE_VAR_PRESENT = 1,
  SECURE_VAR_DEFAULT = 2,
  SECURE_VAR_DEFAULT_AND_MORE = 3,
  SECURE_VAR_KNOWN_CERTIFICATE = 4,
};

struct SecureBootKey {
  VariableId key;
  const char16_t* defaultName;
};
constexpr std::array<SecureBootKey, 6> kSecureBootKeys = {{
    {{u"dbx", EFI_IMAGE_SECURITY_DATABASE_GUID}, u"dbxDefault"},
    {{u"dbt", EFI_IMAGE_SECURITY_DATABASE_GUID}, u"dbtDefault"},
    {{u"dbr", EFI_IMAGE_SECURITY_DATABASE_GUID}, u"dbrDefault"},
    {{u"db", EFI_IMAGE_SECURITY_DATABASE_GUID}, u"dbDefault"},
    {{u"KEK", EFI_GLOBAL_VARIABLE}, u"KEKDefault"},
    {{u"PK", EFI_GLOBAL_VARIABLE}, u"PKDefault"},
}};
constexpr std::array<const char16_t*, 5> kSecureBootStateNames = {u"SetupMode", u"SecureBoot", u"VendorKeys",
                                                                  u"AuditMode", u"DeployedMode"};

constexpr std::array<EFI_GUID, 9> kAcceptedSignatureTypes = {
    EFI_CERT_X509_SHA256_GUID,    EFI_CERT_X509_SHA384_GUID,  EFI_CERT_X509_SHA512_GUID,
    EFI_CERT_SHA256_GUID,         EFI_CERT_X509_GUID,         EFI_CERT_RSA2048_GUID,
    EFI_CERT_RSA2048_SHA256_GUID, EFI_CERT_RSA2048_SHA1_GUID, EFI_CERT_EXTERNAL_MANAGEMENT_GUID,
};

// The summary as it was last written, and the digest service, found once.
struct KeyState {
  std::array<uint8_t, kSecureBootKeys.size()> secureVarPresent{};
  DigestProtocol* digest = nullptr;
};

KeyState State;

std::optional<EFI_SIGNATURE_LIST> SignatureListAt(ByteView lists, size_t offset) {
  return ReadAt<EFI_SIGNATURE_LIST>(lists, offset);
}

bool IsAcceptedSignatureType(const EFI_GUID& type) {
  return std::ranges::find(kAcceptedSignatureTypes, type) != kAcceptedSignatureTypes.end();
}

// Whether the key's lists begin, at one of them, with the whole default.
std::optional<SECURE_VAR_STATE> CompareWithDefault(ByteView key, ByteView fallback) {
  for (size_t consumed = 0; consumed + fallback.size() <= key.size();) {
    if (std::memcmp(key.data() + consumed, fallback.data(), fallback.size()) == 0) {
      return key.size() > fallback.size() ? SECURE_VAR_DEFAULT_AND_MORE : SECURE_VAR_DEFAULT;
    }
    const std::optional<EFI_SIGNATURE_LIST> list = SignatureListAt(key, consumed);
    if (!list || list->SignatureListSize < kMinSignatureListSize || list->SignatureListSize > kMaxSignatureListsSize) {
      break;
    }
    consumed += list->SignatureListSize;
  }
  return std::nullopt;
}

bool IsKnownCertificate(ByteView data) {
  if (!State.digest) State.digest = LocateProtocol<DigestProtocol>();
  if (!State.digest) return false;
  const uint8_t* addresses[] = {data.data()};
  const uint64_t sizes[] = {data.size()};
  std::array<uint8_t, 32> digest{};
  if (EFI_ERROR(
          State.digest->Hash(State.digest, &EFI_HASH_ALGORITHM_SHA256_GUID, 1, addresses, sizes, digest.data()))) {
    return false;
  }
  return std::ranges::find(settings::kKnownCertificateDigests, digest) != settings::kKnownCertificateDigests.end();
}

// The validator accepts a last list that runs past the end, so each list is checked again before its data is used.
bool HoldsKnownCertificate(ByteView key) {
  for (size_t consumed = 0; consumed < key.size();) {
    const std::optional<EFI_SIGNATURE_LIST> list = SignatureListAt(key, consumed);
    if (!list || list->SignatureListSize > key.size() - consumed) return false;
    const bool certificate = list->SignatureType == EFI_CERT_RSA2048_GUID || list->SignatureType == EFI_CERT_X509_GUID;
    const size_t dataStart = sizeof(EFI_SIGNATURE_LIST) + list->SignatureHeaderSize + kSignatureOwnerSize;
    const bool fits = list->SignatureSize >= kSignatureOwnerSize &&
                      dataStart + list->SignatureSize - kSignatureOwnerSize <= list->SignatureListSize;
    if (certificate && fits &&
        IsKnownCertificate(key.subspan(consumed + dataStart, list->SignatureSize - kSignatureOwnerSize))) {
      return true;
    }
    if (list->SignatureListSize < kMinCertificateListSize || list->SignatureListSize > kMaxSignatureListsSize) {
      return false;
    }
    consumed += list->SignatureListSize;
  }
  return false;
}

SECURE_VAR_STATE ReadKeyState(const SecureBootKey& key, Bytes& value) {
  SECURE_VAR_STATE state = SECURE_VAR_PRESENT;
  Bytes fallback(value.size());
  size_t size = fallback.size();
  if (!EFI_ERROR(gRT->GetVariable(key.defaultName, &EFI_GLOBAL_VARIABLE, nullptr, &size, fallback.data()))) {
    fallback.resize(size);
    state = CompareWithDefault(value, fallback).value_or(state);
  }
  if (HoldsKnownCertificate(value)) state = SECURE_VAR_KNOWN_CERTIFICATE;
  return state;
}

EFI_STATUS PushSecureBootStateToBrowser() {
  const ScopedValue accepting(DriverCallbackActive, true);
  EFI_STATUS status = EFI_SUCCESS;
  if (const std::optional<Bytes> present = ReadVariable(kSecureVarPresentId)) {
    status = PutBrowserVariableData(*present, kSecureVarPresentId.guid, kSecureVarPresentId.name);
  }
  for (const char16_t* name : kSecureBootStateNames) {
    uint8_t value = 0;
    size_t size = sizeof value;
    if (EFI_ERROR(gRT->GetVariable(name, &EFI_GLOBAL_VARIABLE, nullptr, &size, &value))) continue;
    status = PutBrowserVariableData(ViewBytes(&value, size), EFI_GLOBAL_VARIABLE, name);
  }
  return status;
}

}  // namespace

EFI_STATUS ValidateSignatureLists(ByteView lists, uint64_t* count) {
  if (!lists.data() || lists.size() > kMaxSignatureListsSize) return EFI_SECURITY_VIOLATION;
  EFI_STATUS result = EFI_SECURITY_VIOLATION;
  uint64_t signatures = 0;
  for (size_t consumed = 0; lists.size() - consumed >= offsetof(EFI_SIGNATURE_LIST, SignatureHeaderSize);) {
    const size_t remaining = lists.size() - consumed;
    uint32_t listSize = 0;
    std::memcpy(&listSize, lists.data() + consumed + offsetof(EFI_SIGNATURE_LIST, SignatureListSize), sizeof listSize);
    if (remaining < listSize) break;
    const std::optional<EFI_SIGNATURE_LIST> list = SignatureListAt(lists, consumed);
    if (!list || !IsAcceptedSignatureType(list->SignatureType) || list->SignatureListSize < kMinSignatureListSize ||
        list->SignatureListSize > kMaxSignatureListsSize || list->SignatureHeaderSize != 0 ||
        list->SignatureSize == 0) {
      return EFI_SECURITY_VIOLATION;
    }
    const uint64_t body = list->SignatureListSize - sizeof(EFI_SIGNATURE_LIST);
    signatures += (body + list->SignatureSize - 1) / list->SignatureSize;
    result = EFI_SUCCESS;
    consumed += list->SignatureListSize;
    if (consumed == lists.size()) break;
  }
  if (count) *count = signatures;
  return result;
}

EFI_STATUS UpdateSecureVarPresent() {
  for (size_t index = 0; index < kSecureBootKeys.size(); ++index) {
    const SecureBootKey& key = kSecureBootKeys[index];
    uint8_t& state = State.secureVarPresent[index];
    state = SECURE_VAR_ABSENT;
    size_t size = 0;
    if (gRT->GetVariable(key.key.name, &key.key.guid, nullptr, &size, nullptr) != EFI_BUFFER_TOO_SMALL) continue;
    Bytes value(size);
    state = SECURE_VAR_PRESENT;
    if (EFI_ERROR(gRT->GetVariable(key.key.name, &key.key.guid, nullptr, &size, value.data()))) continue;
    value.resize(size);
    if (value.empty() || EFI_ERROR(ValidateSignatureLists(value, nullptr))) return EFI_SECURITY_VIOLATION;
    state = ReadKeyState(key, value);
  }
  RETURN_IF_ERROR(WriteVariable(kSecureVarPresentId, kVolatileBootOnly, State.secureVarPresent));
  return PushSecureBootStateToBrowser();
}

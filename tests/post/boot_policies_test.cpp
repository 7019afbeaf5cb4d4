#include <gmock/gmock.h>
#include <mbedtls/sha256.h>

#include <cstring>

#include "engine/vars/cache.h"
#include "platform/base/event.h"
#include "platform/base/protocol.h"
#include "platform/protocols/board_variables.h"
#include "platform/protocols/setup_helper.h"
#include "platform/protocols/setup_signals.h"
#include "platform/settings.h"
#include "platform/uefi/signature_list.h"
#include "post/policies/hook_handlers.h"
#include "post/policies/os_loader.h"
#include "post/policies/secure_boot_keys.h"
#include "tests/firmware/boot_policies.h"
#include "tests/firmware/images.h"
#include "tests/firmware/machine.h"
#include "tests/post/post_machine.h"

namespace {

using testing::ElementsAre;

constexpr EFI_GUID kAcpi20TableGuid = "8868E871-E4F1-11D3-BC22-0080C73C8881"_guid;
// The data of a certificate whose digest the board knows.
constexpr std::string_view kKnownCertificate = "Torvak board maker certificate 2026";

// A signature list of one type, with signatures of `signatureSize` bytes, `dataSize` bytes long after the header.
Bytes SignatureList(const EFI_GUID& type, uint32_t signatureSize, size_t dataSize, uint8_t fill = 0x5A) {
  EFI_SIGNATURE_LIST header{type, static_cast<uint32_t>(sizeof(EFI_SIGNATURE_LIST) + dataSize), 0, signatureSize};
  Bytes list = CopyOf(BytesOf(header));
  list.resize(list.size() + dataSize, fill);
  return list;
}

Bytes CertificateList(std::string_view certificate) {
  Bytes list = SignatureList(EFI_CERT_X509_GUID, static_cast<uint32_t>(kSignatureOwnerSize + certificate.size()),
                             kSignatureOwnerSize + certificate.size(), 0);
  std::memcpy(list.data() + sizeof(EFI_SIGNATURE_LIST) + kSignatureOwnerSize, certificate.data(), certificate.size());
  return list;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

class BootPolicies : public PostMachine {
 protected:
  BootPolicies() { sim::Policies().InstallAll(); }

  // The copies that setup is editing, as the board helper hands them out.
  void InstallHelper() {
    static BrixSetupHelperProtocol helper{};
    helper.FindCachedVariable = [](const char16_t* name, const EFI_GUID* guid, void** data, uint64_t* size) {
      for (auto& [id, bytes] : Cached()) {
        if (std::u16string_view(id.name) != name || id.guid != *guid) continue;
        *data = bytes.data();
        *size = bytes.size();
        return EFI_SUCCESS;
      }
      return EFI_NOT_FOUND;
    };
    InstallProtocol(&helper);
  }
  static std::vector<std::pair<VariableId, Bytes>>& Cached() {
    static std::vector<std::pair<VariableId, Bytes>> cached;
    return cached;
  }
  static SetupVariable& CachedSetup() { return *reinterpret_cast<SetupVariable*>(Cached().front().second.data()); }
  void CacheSetup(const SetupVariable& setup, uint8_t secureBootSetup) {
    Cached() = {{SetupVariable::kId, CopyOf(BytesOf(setup))}, {kSecureBootSetupId, Bytes{secureBootSetup}}};
    InstallHelper();
  }

  static std::optional<Bytes> SecureVarPresent() { return ReadVariable(kSecureVarPresentId); }
};

TEST_F(BootPolicies, TheCsmChoiceIsMadeAtTheFirstSaveAfterSetupIsEntered) {
  SetupVariable setup{};
  setup.csmChoice = 2;
  WriteVariableAs(SetupVariable::kId, kNonVolatileBootOnly, setup);
  WriteVariableAs(kForceCsmEnableId, kNonVolatileBootOnly, uint8_t{1});
  WriteVariableAs(kDefaultBootOrderId, kNonVolatileBootOnly, uint16_t{1});
  WriteVariableAs(kDefaultLegacyDevOrderId, kNonVolatileBootOnly, uint16_t{1});
  CacheSetup(setup, 1);

  ASSERT_EQ(PrepareCsmPolicy(), EFI_SUCCESS);
  SignalProtocolGuid(BEFORE_SAVE_SIGNAL_GUID);
  // The forced value wins over the choice that secure boot would make.
  EXPECT_EQ(CachedSetup().csmChoice, 1);
  EXPECT_THAT(std::span(&CachedSetup().csmBootFilter, 5), ElementsAre(0, 5, 5, 2, 5));
  EXPECT_FALSE(ReadVariable(kDefaultBootOrderId));
  EXPECT_FALSE(ReadVariable(kDefaultLegacyDevOrderId));

  // What the user sets afterwards stays, until setup is entered again.
  CachedSetup().csmChoice = 2;
  SignalProtocolGuid(BEFORE_SAVE_SIGNAL_GUID);
  EXPECT_EQ(CachedSetup().csmChoice, 2);
  ASSERT_EQ(PrepareCsmPolicy(), EFI_SUCCESS);
  SignalProtocolGuid(BEFORE_SAVE_SIGNAL_GUID);
  EXPECT_EQ(CachedSetup().csmChoice, 1);
}

TEST_F(BootPolicies, AnExplicitCsmSettingIsTakenAsItStands) {
  SetupVariable setup{};
  setup.csmSetting = 2;
  setup.csmNetworkPolicy = 7;
  WriteVariableAs(kDefaultBootOrderId, kNonVolatileBootOnly, uint16_t{1});
  CacheSetup(setup, 1);

  ASSERT_EQ(PrepareCsmPolicy(), EFI_SUCCESS);
  SignalProtocolGuid(BEFORE_SAVE_SIGNAL_GUID);
  EXPECT_EQ(CachedSetup().csmChoice, 2);
  EXPECT_EQ(CachedSetup().csmNetworkPolicy, 7);
  EXPECT_TRUE(ReadVariable(kDefaultBootOrderId));
}

TEST_F(BootPolicies, TheTablesGoIntoTheLegacyRegionAndTheRsdpCopyIsClearedBeforeALegacyBoot) {
  std::array<uint8_t, 36> rsdp;
  rsdp.fill(0xA5);
  gBS->InstallConfigurationTable(&kAcpi20TableGuid, rsdp.data());
  EXPECT_EQ(ClearLegacyRsdpCopy(), EFI_NOT_READY);

  ASSERT_EQ(CopyTablesToLegacyRegion(), EFI_SUCCESS);
  sim::BoardPolicies& policies = sim::Policies();
  ASSERT_EQ(policies.copies.size(), 2u);
  EXPECT_EQ(policies.copies[0].data, CopyOf(rsdp));
  EXPECT_EQ(policies.copies[1].data, (Bytes{'I', 'F', 'E', '$', 0}));
  EXPECT_EQ(policies.copies[1].alignment, 16u);

  SetupVariable setup{};
  setup.csmChoice = 1;
  WriteVariableAs(SetupVariable::kId, kNonVolatileBootOnly, setup);
  ASSERT_EQ(ClearLegacyRsdpCopy(), EFI_SUCCESS);
  const uint8_t* copy = policies.legacyRegion.data() + policies.copies[0].offset;
  EXPECT_TRUE(std::all_of(copy, copy + rsdp.size(), [](uint8_t byte) { return byte == 0; }));

  // Once the operating system has left its mark, nothing more is copied.
  WriteVariableAs(kExitFlagId, kNonVolatileBootOnly, uint8_t{1});
  EXPECT_EQ(CopyTablesToLegacyRegion(), EFI_SUCCESS);
  EXPECT_EQ(policies.copies.size(), 2u);
}

TEST_F(BootPolicies, EverySaveIsCounted) {
  ASSERT_EQ(IncrementSetupUpdateCount(), EFI_SUCCESS);
  EXPECT_EQ(ReadVariableAs<uint32_t>(kSetUpdateCountId), 1u);
  ASSERT_EQ(IncrementSetupUpdateCount(), EFI_SUCCESS);
  uint32_t attributes = 0;
  EXPECT_EQ(ReadVariableAs<uint32_t>(kSetUpdateCountId, &attributes), 2u);
  EXPECT_EQ(attributes, kNonVolatileRuntime);
}

TEST_F(BootPolicies, SignatureListsAreCountedAndMalformedOnesRefused) {
  const Bytes one = SignatureList(EFI_CERT_SHA256_GUID, 48, 48);
  uint64_t count = 99;
  EXPECT_EQ(ValidateSignatureLists(one, &count), EFI_SUCCESS);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(ValidateSignatureLists(SignatureList(EFI_CERT_SHA256_GUID, 48, 49), &count), EFI_SUCCESS);
  EXPECT_EQ(count, 2u);

  // A list whose size field runs past the end ends the walk.
  Bytes trailing = SignatureList(EFI_CERT_SHA256_GUID, 48, 2);
  reinterpret_cast<EFI_SIGNATURE_LIST*>(trailing.data())->SignatureListSize = 100;
  EXPECT_EQ(ValidateSignatureLists(Join({one, trailing}), &count), EFI_SUCCESS);
  EXPECT_EQ(count, 1u);

  const Bytes refused[] = {
      {},
      SignatureList("11111111-2222-3333-4444-555555555555"_guid, 48, 48),
      SignatureList(EFI_CERT_SHA256_GUID, 0, 48),
      SignatureList(EFI_CERT_SHA256_GUID, 48, 10),
      Bytes(0x20001, 0),
  };
  for (const Bytes& lists : refused) {
    count = 99;
    EXPECT_EQ(ValidateSignatureLists(lists, &count), EFI_SECURITY_VIOLATION);
    EXPECT_EQ(count, 99u);
  }
  Bytes withHeader = one;
  reinterpret_cast<EFI_SIGNATURE_LIST*>(withHeader.data())->SignatureHeaderSize = 4;
  EXPECT_EQ(ValidateSignatureLists(withHeader, nullptr), EFI_SECURITY_VIOLATION);
  EXPECT_EQ(ValidateSignatureLists({static_cast<const uint8_t*>(nullptr), size_t{0}}, nullptr), EFI_SECURITY_VIOLATION);
}

TEST_F(BootPolicies, EachSecureBootKeyIsComparedWithItsDefaultAndTheBoardsCertificates) {
  const Bytes hashes = SignatureList(EFI_CERT_SHA256_GUID, 48, 96);
  const Bytes more = SignatureList(EFI_CERT_SHA256_GUID, 48, 48, 0x11);
  const auto write = [](const char16_t* name, const EFI_GUID& guid, const Bytes& value) {
    WriteVariable({name, guid}, kNonVolatileRuntime, value);
  };
  write(u"dbx", EFI_IMAGE_SECURITY_DATABASE_GUID, hashes);
  write(u"dbxDefault", EFI_GLOBAL_VARIABLE, hashes);
  write(u"db", EFI_IMAGE_SECURITY_DATABASE_GUID, Join({more, hashes}));
  write(u"dbDefault", EFI_GLOBAL_VARIABLE, hashes);
  write(u"KEK", EFI_GLOBAL_VARIABLE, Join({hashes, CertificateList(kKnownCertificate)}));
  write(u"KEKDefault", EFI_GLOBAL_VARIABLE, hashes);
  write(u"PK", EFI_GLOBAL_VARIABLE, CertificateList("someone else's"));

  UpdateSecureVarPresent();
  // dbx, dbt, dbr, db, KEK, PK.
  EXPECT_THAT(SecureVarPresent().value_or(Bytes{}), ElementsAre(2, 0, 0, 3, 4, 1));

  // A key that is not a run of signature lists leaves the summary as it was.
  write(u"dbt", EFI_IMAGE_SECURITY_DATABASE_GUID, Bytes(40, 0xFF));
  EXPECT_EQ(UpdateSecureVarPresent(), EFI_SECURITY_VIOLATION);
  EXPECT_THAT(SecureVarPresent().value_or(Bytes{}), ElementsAre(2, 0, 0, 3, 4, 1));
}

TEST_F(BootPolicies, ACertificateListThatDoesNotHoldItsSignatureIsNotRead) {
  // Both pass the validator: a last list that says it is longer than what is left, and a signature too small for its
  // owner.
  Bytes truncated = CertificateList(kKnownCertificate);
  reinterpret_cast<EFI_SIGNATURE_LIST*>(truncated.data())->SignatureListSize += 64;
  Bytes small = SignatureList(EFI_CERT_X509_GUID, 8, 64);
  for (const Bytes& key : {Join({SignatureList(EFI_CERT_SHA256_GUID, 48, 48), truncated}), small}) {
    WriteVariable({u"KEK", EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime, key);
    UpdateSecureVarPresent();
    EXPECT_EQ(SecureVarPresent().value_or(Bytes(6, 9))[4], 1);
  }
}

TEST_F(BootPolicies, AfterALoadOfDefaultsSetupTakesOverTheTpmSettings) {
  StartDrivers();
  SetupVariable setup{};
  setup.tpmEnabled = 1;
  CacheSetup(setup, 0);
  WriteVariableAs(kPcrBitmapId, kNonVolatileBootOnly, std::array<uint8_t, 20>{0x1F});
  sim::Machine().values[{HardwareSpace::Memory, kTpmRegisterBase}] = 0xFF;
  sim::BoardPolicies& policies = sim::Policies();
  policies.tpm.interfaceType = 0x20;
  policies.tpm.deviceEnabled = 0x21;
  policies.tpm.hierarchies[6] = 0x26;
  policies.tpm.physicalPresence = 0x27;

  ASSERT_EQ(ApplyTpmPolicyAfterDefaults(), EFI_SUCCESS);
  const Bytes values = SetupVarCacheCopy(SETUP_VAR_SETUP);
  ASSERT_GE(values.size(), 33u);
  EXPECT_EQ(values[20], 0x20);
  EXPECT_EQ(values[17], 0x21);
  EXPECT_EQ(values[19], 0x26);
  EXPECT_EQ(values[25], 0x27);
  EXPECT_EQ(values[18], 1);
  EXPECT_THAT(std::span(values).subspan(28, 5), ElementsAre(1, 2, 4, 8, 0x10));
}

TEST_F(BootPolicies, BeforeAResetOnlyUnlockedDrivesWithSecurityKeepNoSettings) {
  sim::BoardPolicies& policies = sim::Policies();
  policies.AddAtaDevice(kAtaSecurityEnabled);                                              // 0: unlocked
  policies.AddAtaDevice(kAtaSecurityEnabled | kAtaSecurityLocked);                         // 1: locked
  policies.AddAtaDevice(0);                                                                // 2: no security
  policies.AddAtaDevice(kAtaSecurityEnabled, 0);                                           // 3: no preservation
  policies.AddAtaDevice(kAtaSecurityEnabled, kAtaCapabilitySettingsPreservation, 0xFFFF);  // 4: skipped

  DisableDriveSettingsPreservation();
  ASSERT_EQ(policies.ataCommands.size(), 1u);
  const sim::BoardPolicies::Command& sent = policies.ataCommands[0];
  EXPECT_EQ(sent.device, 0u);
  EXPECT_EQ(sent.block.features, 0x90);
  EXPECT_EQ(sent.block.count, 6);
  EXPECT_EQ(sent.block.command, 0xEF);
}

TEST_F(BootPolicies, TheOsLoaderIsStartedFromFixedDisksOnlyAndNeverFromOutsideItsFolder) {
  size_t starts = 0;
  const Bytes loader = sim::MakeImage({.entry = [&](EFI_HANDLE) {
    ++starts;
    return EFI_SUCCESS;
  }});
  sim::Disk::Attach(sim::SataPath(2)).Put(u"\\EFI\\Boot\\bootmgfw.efi", loader);
  sim::Disk::Attach(sim::SataPath(0)).Put(u"\\EFI\\Vendor\\Boot\\bootmgfw.efi", loader);
  sim::Disk::Attach(sim::SataPath(1)).Put(u"\\EFI\\Vendor\\Boot\\bootmgfw.efi", loader);
  sim::Disk::Attach(sim::UsbPath(0)).Put(u"\\EFI\\Vendor\\Boot\\bootmgfw.efi", loader);

  sim::BoardPolicies& policies = sim::Policies();
  const auto ask = [&](std::u16string_view folder) {
    policies.loaderRequest = {OsLoaderRequest::kStartLoader, 0, {}};
    std::ranges::fill(policies.loaderRequest.folder, u'x');
    if (folder.size() < std::size(policies.loaderRequest.folder)) {
      folder.copy(policies.loaderRequest.folder, folder.size());
      policies.loaderRequest.folder[folder.size()] = 0;
    }
    starts = 0;
    return LaunchOsLoaderFromDisk();
  };

  EXPECT_EQ(ask(u"Vendor"), EFI_SUCCESS);
  EXPECT_EQ(starts, 2u);
  EXPECT_EQ(ask(u"Vendor\\.."), EFI_INVALID_PARAMETER);
  EXPECT_EQ(ask(std::u16string(100, u'x')), EFI_INVALID_PARAMETER);
  EXPECT_EQ(starts, 0u);
  policies.startLoader = false;
  EXPECT_EQ(ask(u"Vendor"), EFI_SUCCESS);
  EXPECT_EQ(starts, 0u);
}

TEST_F(BootPolicies, ABootTellsTheBoardsPolicies) {
  size_t consoleReady = 0;
  Event group;
  group.NotifyOnGroup(
      CONSOLE_IN_READY_EVENT_GROUP, [](EFI_EVENT, void* count) { ++*static_cast<size_t*>(count); }, &consoleReady);
  AttachBootDisk();
  PowerOn();
  ASSERT_TRUE(sim::RunUntilStopped());
  EXPECT_EQ(loaderStarts_, 1u);
  const sim::BoardPolicies& policies = sim::Policies();
  EXPECT_GT(policies.polls, 0u);
  EXPECT_EQ(policies.beforeBoot, 1u);
  EXPECT_GT(consoleReady, 0u);
}

}  // namespace

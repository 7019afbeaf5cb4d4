#include "board/forms/user_profile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "generated/board_forms.h"
#include "platform/base/bytes.h"
#include "platform/base/protocol.h"
#include "platform/protocols/setup_helper.h"
#include "tests/firmware/firmware.h"

namespace board {
namespace {

// The settings as setup holds them, and the callback that the board hands to setup's profile dialog.
class UserProfile : public testing::Test {
 protected:
  UserProfile() {
    sim::PowerOn();
    for (const auto& store : forms::kStoreDefaults)
      cache_[store.id.name] = Bytes(store.defaults.begin(), store.defaults.end());
    helper_.FindCachedVariable = [](const char16_t* name, const EFI_GUID*, void** data, uint64_t* size) {
      const auto found = cache_.find(name);
      if (found == cache_.end()) return EFI_NOT_FOUND;
      *data = found->second.data();
      *size = found->second.size();
      return EFI_SUCCESS;
    };
    helper_.LaunchUserProfile = [](ProfileCallback given) {
      callback_ = given;
      return EFI_SUCCESS;
    };
    InstallProtocol(&helper_);
    EXPECT_EQ(LaunchProfileTool(), EFI_SUCCESS);
  }

  static Bytes Export() {
    uint64_t size = 0;
    void* data = nullptr;
    EXPECT_EQ(callback_(ProfileMode::kExport, &size, &data), ProfileResult::kDone);
    const auto* bytes = static_cast<const uint8_t*>(data);
    return Bytes(bytes, bytes + size);
  }

  static ProfileResult Apply(Bytes file) {
    uint64_t size = file.size();
    void* data = file.data();
    return callback_(ProfileMode::kApply, &size, &data);
  }

  static Bytes& SetupBytes() { return cache_[u"Setup"]; }

  static inline std::map<std::u16string, Bytes> cache_;
  static inline ProfileCallback callback_ = nullptr;
  BrixSetupHelperProtocol helper_{};
};

TEST_F(UserProfile, ASavedProfileBringsTheSettingsBack) {
  const Bytes saved = Export();
  const Bytes before = SetupBytes();
  SetupBytes()[454] ^= 1;
  EXPECT_EQ(Apply(saved), ProfileResult::kDone);
  EXPECT_EQ(SetupBytes(), before);
}

TEST_F(UserProfile, AFileThatFailsAnyCheckChangesNothing) {
  const Bytes saved = Export();
  SetupBytes()[454] ^= 1;
  const Bytes edited = SetupBytes();

  struct Case {
    const char* what;
    size_t offset;  // of the byte that is changed; past the end cuts the file short
    ProfileResult result;
  };
  for (const Case& test : {Case{"a changed setting", saved.size() - 1, ProfileResult::kDamaged},
                           Case{"another board", 4, ProfileResult::kWrongPlatform},
                           Case{"another processor family", 6, ProfileResult::kWrongProcessorFamily},
                           Case{"another layout", 8, ProfileResult::kWrongControlVersion},
                           Case{"a short file", saved.size(), ProfileResult::kDamaged}}) {
    Bytes file = saved;
    if (test.offset < file.size()) {
      file[test.offset] ^= 0x5A;
    } else {
      file.resize(file.size() - 10);
    }
    EXPECT_EQ(Apply(file), test.result) << test.what;
    EXPECT_EQ(SetupBytes(), edited) << test.what;
  }
  EXPECT_EQ(Apply({}), ProfileResult::kDamaged);
}

}  // namespace
}  // namespace board

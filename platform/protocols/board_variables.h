// The variables that the board's forms edit, as far as the driver relies on their layout. The rest of each is the
// board's.
#pragma once

#include "platform/base/variable.h"

inline constexpr EFI_GUID kSetupVariableGuid = "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"_guid;

struct SetupVariable {
  static constexpr VariableId kId{u"Setup", kSetupVariableGuid};

  uint8_t board0[13];
  uint8_t encryptionNoticeWanted;  // as stored: 1 warns about disk encryption before a firmware update
  uint8_t board14[4];
  // 1 when the TPM is switched on but does not answer, as a load of defaults finds it; only without that mark is the
  // warning about disk encryption given.
  uint8_t tpmAbsent;
  uint8_t board19[23];
  uint8_t tpmEnabled;  // with a TPM that answers, its settings are taken over after a load of defaults
  uint8_t board43[209];
  uint8_t hideStoragePorts;  // 1 leaves them off the dashboard
  uint8_t board253[187];
  uint8_t csmSetting;
  uint8_t csmChoice;  // kCsmEnabled or kCsmForSecureBoot
  uint8_t board442[4];
  uint8_t csmBootFilter;
  uint8_t csmNetworkPolicy;
  uint8_t csmStoragePolicy;
  uint8_t csmVideoPolicy;
  uint8_t csmOtherPolicy;
  uint8_t board451[3];
  uint8_t simpleMode;  // setup opens with the dashboard
  uint8_t tuningLevel;
  uint8_t noPageAnimation;
  uint8_t board457;
};
static_assert(sizeof(SetupVariable) == 458 && offsetof(SetupVariable, encryptionNoticeWanted) == 13 &&
              offsetof(SetupVariable, tpmAbsent) == 18 && offsetof(SetupVariable, tpmEnabled) == 42 &&
              offsetof(SetupVariable, hideStoragePorts) == 252 && offsetof(SetupVariable, csmSetting) == 440 &&
              offsetof(SetupVariable, csmNetworkPolicy) == 447 && offsetof(SetupVariable, simpleMode) == 454);

// The choices of the compatibility support module that the driver tells apart.
inline constexpr uint8_t kCsmEnabled = 1;
inline constexpr uint8_t kCsmForSecureBoot = 2;

struct OverclockingVariable {
  static constexpr VariableId kId{u"VARSTORE_OCMR_SETTINGS_NAME", "C05FBA7D-7A92-49E0-BCEE-233B14DCA803"_guid};

  uint8_t board0[15];
  uint8_t performanceBoost;
  uint8_t board16[4];
  uint8_t powerSaving;
};
static_assert(offsetof(OverclockingVariable, performanceBoost) == 15 &&
              offsetof(OverclockingVariable, powerSaving) == 20);

struct LedVariable {
  static constexpr VariableId kId{u"SetupLedData", kSetupVariableGuid};

  uint8_t on;
  uint8_t board1[2];
  uint8_t onCopy;
};
static_assert(sizeof(LedVariable) == 4);

struct FanVariable {
  static constexpr VariableId kId{u"Sylfa", kSetupVariableGuid};

  enum Control : uint8_t { kFullSpeed = 0, kAutomatic = 1, kDc = 2, kPwm = 3 };

  // The arrays are indexed by output mode. Duties are in percent.
  struct Fan {
    Control control;
    uint8_t profile;
    uint8_t board2[2];
    uint8_t lowSpeedLimit;  // in hundreds of RPM, less one; 0 never warns
    uint8_t thirdTemperature;
    uint8_t thirdDuty;
    uint8_t secondTemperature[2];
    uint8_t secondDuty[2];
    uint8_t firstTemperature[2];
    uint8_t firstDuty[2];
    uint8_t fanStop;
    uint8_t board16[2];
  };

  Fan fans[3];
};
static_assert(sizeof(FanVariable::Fan) == 18 && offsetof(FanVariable::Fan, fanStop) == 15);

struct FanPresetVariable {
  static constexpr VariableId kId{u"SylfaConfig", kSetupVariableGuid};

  // Duties are out of 255; the fifth is always full.
  struct Curve {
    uint8_t temperature[5];
    uint8_t duty[4];
  };

  // By fan, then by output mode.
  Curve standard[3][2];
  // By output mode, then by point: how many degrees earlier and later than on the standard curve it lies.
  uint8_t turboDecrement[2][5];
  uint8_t silentIncrement[2][5];
};
static_assert(sizeof(FanPresetVariable) == 74);

// Controls that stand for a list or an action. Such a control sits in a condition that compares a question of a special
// store with a value, and the store and the value say what is meant.
#pragma once

#include <cstdint>
#include <span>

#include "engine/setup/setup_data.h"

// The `varStoreId` of a special store.
enum SPECIAL_KIND : uint32_t {
  SPECIAL_KIND_BOOT_MENU = 1,
  SPECIAL_KIND_EXIT_ACTION = 2,
  SPECIAL_KIND_FORM_SET_LIST = 3,
  SPECIAL_KIND_LANGUAGES = 5,
  SPECIAL_KIND_BBS_GROUPS = 7,
  SPECIAL_KIND_HDD_DRIVES = 8,
  SPECIAL_KIND_ADDED_FORM_SETS = 14,
  SPECIAL_KIND_HEALTH_DRIVERS = 16,
  SPECIAL_KIND_HEALTH_CONTROLLERS = 17,
  SPECIAL_KIND_DRIVER_OPTIONS = 18,
};

// Its `attributes`.
enum SPECIAL_FLAG : uint32_t {
  SPECIAL_FLAG_ACTION = 0x1,
  SPECIAL_FLAG_BOOT_VOLUME_FILE = 0x2,
  SPECIAL_FLAG_BOOT_FILE_PATHS = 0x4,
  SPECIAL_FLAG_NOTIFY_DRIVER = 0x8,
};

inline constexpr uint16_t kNoSpecialValue = 0xFFFE;
inline constexpr uint16_t kSpecialListValue = 0xFFFF;

struct SpecialCondition {
  uint16_t value = kNoSpecialValue;
  const SetupVariableRecord* store = nullptr;  // in the SpecialVarstoreList
  uint32_t variable = 0;                       // the setup variable that the condition tests
  IfrOp comparison;                            // its EQ_ID_VAL or EQ_ID_VAL_LIST

  explicit operator bool() const { return store; }
  bool IsList() const { return value == kSpecialListValue; }
};

// False, with kNoSpecialValue, for an ordinary control.
SpecialCondition ConditionEqValue(const ControlRecord& control);

// The setup variable that the control's condition tests, or 0.
uint32_t ConditionQuestionVariable(const ControlRecord& control);

// Points the control at its own copy of its opcodes, from its condition on. The copy goes with the control's last copy.
void CloneControlOpcodes(ControlRecord& control);

// These change the opcodes that the control points at, so clone them first. The first two also set the record's token.
void SetControlPrompt(ControlRecord& control, uint16_t token);
void SetControlHelp(ControlRecord& control, uint16_t token);
void SetControlStorageOffset(ControlRecord& control, uint16_t offset);
void SetConditionEqValue(ControlRecord& control, uint16_t value);

struct GeneratedOption {
  uint16_t token = 0;
  uint16_t value = 0;
  bool isDefault = false;
};

// Clones the opcodes of a ONE_OF with these options in place of its own.
void SetControlOptions(ControlRecord& control, std::span<const GeneratedOption> options);

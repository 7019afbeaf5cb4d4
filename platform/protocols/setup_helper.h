// How the board's drivers reach setup: the values being edited, its dialogs and its defaults. The protocol is installed
// when the graphical setup first starts, and announced with SETUP_HELPER_READY_SIGNAL_GUID on every start.
#pragma once

#include <cstdint>

#include "platform/uefi/hii.h"

struct MessageBoxDescriptor {
  uint16_t reserved0 = 0;
  uint16_t title = 0;  // 0: no title; 0xFFFF: a blank one
  uint32_t reserved1 = 0;
  EFI_HII_HANDLE handle = nullptr;  // of both tokens
  uint16_t message = 0;
  uint8_t reserved2[6] = {};
};
static_assert(sizeof(MessageBoxDescriptor) == 24);

struct StoredVariableRecord {
  EFI_GUID guid;
  char16_t name[40];
  uint32_t attributes;
  uint32_t varStoreId;
  uint32_t flags;
  uint16_t varStoreInfo;
  uint16_t reserved0;
  EFI_HII_HANDLE handle;
  uint16_t size;
  uint8_t reserved1[6];
};
static_assert(sizeof(StoredVariableRecord) == 128);

struct CachedVariable {
  uint8_t* data;
  uint64_t size;
};

// Entry i of the cache belongs to record i of the list. Both stay where they are, and the cache's entries follow every
// write, moved or resized, for as long as setup holds its values; a variable that storage lacks is {null, 0}. A form
// set that setup adds meanwhile may add variables: they are only in the tables of a later call. When setup ends, every
// entry becomes {null, 0} until the tables are asked for again.
struct VariableCacheTables {
  CachedVariable* cache;
  // A count, then the offset of each StoredVariableRecord from the start of the list.
  const uint32_t* variableList;
};

enum class ProfileMode : uint64_t {
  kApply = 0,   // the callback receives the contents of a profile file
  kExport = 1,  // the callback hands out what to write to one
};

enum class ProfileResult : int64_t {
  kDone = 0,
  kDamaged = -1,
  kWrongPlatform = -2,
  kWrongProcessorFamily = -3,
  kWrongControlVersion = -4,
};

using ProfileCallback = ProfileResult (*)(ProfileMode mode, uint64_t* size, void** buffer);

struct BrixSetupHelperProtocol {
  static constexpr EFI_GUID kGuid = "451175CF-377B-4BBC-B0C3-F592C4920871"_guid;

  // Bits of GetEditState: the key that made an edit box commit.
  static constexpr uint64_t kEditedWithPlus = 1;
  static constexpr uint64_t kEditedWithMinus = 2;
  static constexpr uint8_t kMessageBoxFailed = 255;

  EFI_STATUS (*GetVariableCache)(VariableCacheTables* tables);
  EFI_STATUS (*WriteSetupVariable)(uint32_t index, const void* buffer, uint64_t size);
  // Returns a pool buffer that the caller frees, or null.
  void* (*ReadSetupVariable)(uint32_t index, uint64_t* size);
  // Returns the button chosen, or kMessageBoxFailed.
  uint8_t (*ShowTokenMessageBox)(const MessageBoxDescriptor* descriptor, uint8_t style);
  // `data` points into the cache itself: what is written through it is stored by the next save. It stays readable until
  // setup ends, but a variable that grows moves to a new place and leaves `data` with a copy of what it held before;
  // ask again, or follow the variable's entry in the tables of GetVariableCache. EFI_NOT_READY while setup holds no
  // values, EFI_NOT_FOUND for a variable that setup does not know or that storage lacks.
  EFI_STATUS (*FindCachedVariable)(const char16_t* name, const EFI_GUID* guid, void** data, uint64_t* size);
  uint64_t (*GetEditState)();
  EFI_STATUS (*Reserved)();
  // Shows a text above an edit box. `input` has room for `maxLength` characters and a terminator.
  uint64_t (*ShowNoticeBox)(EFI_HII_HANDLE handle, uint16_t title, uint16_t text, char16_t* input, uint64_t maxLength);
  // EFI_NOT_READY outside the graphical setup, where nothing could show the dialog.
  EFI_STATUS (*LaunchUserProfile)(ProfileCallback callback);
  void (*LoadSetupDefaults)();
};

// The stored form of the built-in setup data, as the forms compiler writes it into a freeform section of the driver's
// firmware file. Everything is little-endian.
//
// A list is a u32 count followed by that many u32 offsets. The offsets of the page list count from the header; those of
// the other lists count from the list itself.
//
// Page 0 is the root page. Its form set is identity 0, which has the root GUID. Its k-th REF control holds the opcode
// offset kRootRefOffset + k * kRootRefSize and stands for the k-th other page whose parent is 0.
#pragma once

#include <cstdint>

#include "platform/protocols/setup_helper.h"  // StoredVariableRecord

inline constexpr EFI_GUID SETUP_DATA_SECTION_GUID = "FE612B72-203C-47B1-8560-A66D946EB371"_guid;

inline constexpr uint32_t kRootRefOffset = 27;
inline constexpr uint32_t kRootRefSize = 15;

// Offsets count from the start of the header.
struct SetupDataHeader {
  uint8_t reserved0[20];
  EFI_GUID rootFormSet;
  uint32_t reserved1;
  uint32_t screenStrings;
  uint32_t pageList;
  uint32_t controlDataArea;
  uint32_t variableList;
  uint32_t formSetLengthTable;  // ends where the next table begins
  uint32_t specialVarstoreList;
  uint32_t formSetIdentityList;
};
static_assert(sizeof(SetupDataHeader) == 68);

struct StoredScreenStrings {
  uint8_t reserved[8];
  uint16_t title;
  uint16_t version;
  uint16_t banner;
};
static_assert(sizeof(StoredScreenStrings) == 14);

// Followed by controlCount u32 offsets into the control data area.
struct StoredPage {
  uint64_t handle;
  uint16_t formSet;
  uint16_t formId;
  uint16_t reserved0;
  uint16_t title;
  uint16_t number;
  uint16_t parent;
  uint32_t flags;
  uint32_t reserved1;
  uint32_t controlCount;
};
static_assert(sizeof(StoredPage) == 32);

// Followed by the manufacturing default and the standard default, `width` bytes each, and by defaultCount entries of a
// u16 default id and `width` bytes. Records start at multiples of 8.
struct StoredControl {
  uint64_t handle;
  uint32_t variable;
  uint16_t questionId;
  uint16_t devicePathToken;
  uint8_t defaultCount;
  uint8_t reserved0;
  uint16_t targetQuestionId;
  uint16_t kind;
  uint16_t page;
  uint16_t targetPage;
  uint16_t reserved1;
  uint32_t flags;
  uint16_t help;
  uint16_t reserved2;
  uint16_t opcodesBefore;  // not read
  uint16_t reserved3;
  uint64_t opcode;     // offset in the forms package, its header included; 0 for none
  uint64_t condition;  // likewise
  uint16_t width;
  uint16_t widthCopy;
  uint16_t prompt;
  uint16_t reserved4;
};
static_assert(sizeof(StoredControl) == 64);

struct StoredFormSetIdentity {
  EFI_GUID guid;
  uint16_t formSetClass;
  uint16_t subclass;
};
static_assert(sizeof(StoredFormSetIdentity) == 20);

// Entry k - 1 belongs to identity k.
struct StoredFormSetLength {
  uint32_t length;  // of the forms package with its header; the low 24 bits count
  uint32_t reserved;
};
static_assert(sizeof(StoredFormSetLength) == 8);

// The engine's model of every form that setup can show: pages, their controls, and the variables behind them.
// Records keep their addresses, and the opcodes they point at stay readable, until FreeSetupData, even when their form
// set is removed or replaced meanwhile.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ifr/ifr_op.h"
#include "platform/base/bytes.h"
#include "platform/uefi/hii.h"

enum CONTROL_KIND : uint16_t {
  CONTROL_KIND_NONE = 0,
  CONTROL_KIND_SUBMENU = 1,
  CONTROL_KIND_PROMPT = 2,
  CONTROL_KIND_TEXT = 3,
  CONTROL_KIND_DATE = 4,
  CONTROL_KIND_TIME = 5,
  CONTROL_KIND_ONE_OF = 6,
  CONTROL_KIND_SUBTITLE = 8,
  CONTROL_KIND_INCONSISTENT = 9,
  CONTROL_KIND_CHECKBOX = 10,
  CONTROL_KIND_NUMERIC = 11,
  CONTROL_KIND_PASSWORD = 13,
  CONTROL_KIND_STRING_LIST = 14,
  CONTROL_KIND_ORDERED_LIST = 15,
  CONTROL_KIND_STRING = 19,
  CONTROL_KIND_NO_SUBMIT = 22,
  CONTROL_KIND_ACTION = 27,
  CONTROL_KIND_RESET_BUTTON = 28,
  CONTROL_KIND_RULE = 29,
  CONTROL_KIND_PAGE_LINK = 30,
  CONTROL_KIND_GUID_CHECKBOX = 31,
};

enum CONTROL_FLAG : uint32_t {
  CONTROL_FLAG_VISIBLE = 0x1,
  CONTROL_FLAG_ACCESS_MASK = 0x6,
  CONTROL_FLAG_RESET_REQUIRED = 0x8,
  CONTROL_FLAG_READ_ONLY = 0x10,
  CONTROL_FLAG_INTERACTIVE = 0x20,
  CONTROL_FLAG_EXPRESSION_DEFAULT = 0x40,
  CONTROL_FLAG_REFRESH_MASK = 0xFF00,
  CONTROL_FLAG_REFRESH_BY_EVENT = 0x10000,
  CONTROL_FLAG_HAS_EXPRESSIONS = 0x20000,
};

enum PAGE_FLAG : uint32_t {
  PAGE_FLAG_ADDED = 0x01,  // top-level page of a form set that is not built in; never a tab
  PAGE_FLAG_MODAL = 0x10,
  PAGE_FLAG_FIXED_PARENT = 0x20,  // such a page that is listed under the AddedFormSetParentPage
  PAGE_FLAG_STANDARD_MAP = 0x40,
};

enum VARIABLE_FLAG : uint32_t {
  VARIABLE_FLAG_NEVER_WRITTEN = 0x2,
  VARIABLE_FLAG_CACHE_ONLY = 0x4,
  VARIABLE_FLAG_EFI = 0x1000,
  VARIABLE_FLAG_NAME_VALUE = 0x2000,
  VARIABLE_FLAG_PRIVATE = 0x80000000,  // holds the value of one question that has no storage
};

// What a user login may do with a control.
enum class UserAccess : uint8_t { kByConditions, kShown, kGrayed, kHidden };

// The handle of a page whose form set has just been removed.
inline const EFI_HII_HANDLE kRemovedHiiHandle = reinterpret_cast<EFI_HII_HANDLE>(uintptr_t{0xFFFF});
inline constexpr uint16_t kNoTargetPage = 0xFFFF;
inline constexpr uint16_t kRootPage = 0;

inline constexpr EFI_GUID kSetupFormSetGuid = "7B59104A-C00D-4158-87FF-F04D6396A915"_guid;

struct DefaultEntry {
  uint16_t id = 0;
  std::vector<uint8_t> value;
};

// One statement, question or validation rule of a form. A copy is a usable control of its own.
struct ControlRecord {
  EFI_HII_HANDLE handle = nullptr;
  CONTROL_KIND kind = CONTROL_KIND_NONE;
  uint32_t flags = 0;
  uint16_t page = 0;
  uint16_t questionId = 0;
  uint32_t variable = 0;  // setup variable index
  uint16_t prompt = 0;
  uint16_t help = 0;
  uint16_t devicePathToken = 0;
  uint16_t targetPage = kNoTargetPage;
  uint16_t targetQuestionId = 0;
  // The same on every boot. Key A alone is unique within the form, and copies of a control share it.
  uint16_t favouriteKeyA = 0;
  uint16_t favouriteKeyB = 0;
  IfrOp opcode;     // null for validation records and blank slots
  IfrOp condition;  // the outermost one around the control
  // The copy of its opcodes that an element of an expanded list owns; they go with the last copy of the element.
  std::shared_ptr<Bytes> ownOpcodes;
  // Both of the same width; empty when the form gives no default.
  std::vector<uint8_t> standardDefault;
  std::vector<uint8_t> manufacturingDefault;
  std::vector<DefaultEntry> defaultEntries;

  static constexpr int kAccessShift = 1;
  static constexpr int kRefreshShift = 8;

  bool Has(CONTROL_FLAG flag) const { return flags & flag; }
  bool IsInteractive() const { return Has(CONTROL_FLAG_INTERACTIVE); }
  bool IsValidation() const { return kind == CONTROL_KIND_INCONSISTENT || kind == CONTROL_KIND_NO_SUBMIT; }
  UserAccess Access() const { return static_cast<UserAccess>((flags & CONTROL_FLAG_ACCESS_MASK) >> kAccessShift); }
  // In units of 0.2 s; 0 when the control is not refreshed.
  uint8_t RefreshInterval() const { return static_cast<uint8_t>(flags >> kRefreshShift); }
};

// One form.
struct PageRecord {
  EFI_HII_HANDLE handle = nullptr;  // null without a package list; see also kRemovedHiiHandle
  uint16_t formSet = 0;             // index into the FormSetIdentityList
  uint16_t formId = 0;
  uint16_t title = 0;
  uint16_t number = 0;
  uint16_t parent = kRootPage;
  uint32_t flags = 0;
  std::vector<ControlRecord*> controls;  // in form order, never null

  bool Has(PAGE_FLAG flag) const { return flags & flag; }
  bool IsLive() const { return handle && handle != kRemovedHiiHandle; }
  const EFI_GUID& FormSetGuid() const;
};

struct SetupVariableRecord {
  EFI_GUID guid{};
  std::u16string name;
  uint32_t attributes = 0;
  uint32_t varStoreId = 0;
  uint32_t flags = 0;
  uint16_t varStoreInfo = 0;
  EFI_HII_HANDLE handle = nullptr;
  uint16_t size = 0;
  // The name under which the owning driver answers for this store, when it is not the one in its forms.
  std::u16string driverName;

  static constexpr size_t kMaxNameLength = 39;

  bool Has(VARIABLE_FLAG flag) const { return flags & flag; }
  // Such a variable is one question's value and nothing else.
  bool HoldsOneValue() const { return Has(VARIABLE_FLAG_NAME_VALUE) || Has(VARIABLE_FLAG_PRIVATE); }
};

struct FormSetIdentity {
  EFI_GUID guid{};
  uint16_t formSetClass = 0;
  uint16_t subclass = 0;

  bool operator==(const FormSetIdentity&) const = default;
};

// Tokens of the driver's own package list.
struct ScreenStringTokens {
  uint16_t title = 0;
  uint16_t version = 0;
  uint16_t banner = 0;
};

// Indexed by page number. Before the first merge these are the built-in pages, without handles or controls.
extern std::deque<PageRecord> PageList;
// Indexed by setup variable index.
extern std::deque<SetupVariableRecord> SetupVariableList;
extern std::deque<FormSetIdentity> FormSetIdentityList;
// Stores whose questions stand for lists and actions. `varStoreId` is the kind, `attributes` says what to do.
extern std::vector<SetupVariableRecord> SpecialVarstoreList;
inline ScreenStringTokens SetupScreenStrings;

// The page under which the top-level pages of other drivers' form sets are placed.
inline uint16_t AddedFormSetParentPage = kRootPage;
// The form page on display, on which form-level action requests act.
inline uint32_t CurrentFormPageNumber = 0;

// Null for a number beyond the list.
PageRecord* GetPageInfo(size_t page);
SetupVariableRecord* GetSetupVariable(size_t index);

// The controls of every live page, in order. The list stays usable while drivers change their forms.
std::vector<const ControlRecord*> LiveControls();

// Several devices can publish the same form set; a page of the `preferred` package list wins.
std::optional<uint16_t> FindPageByFormId(const EFI_GUID& formSet, uint16_t formId, EFI_HII_HANDLE preferred = nullptr);
std::optional<uint16_t> FindPageByFormSetGuid(const EFI_GUID& formSet);
// The position of the question in the page's controls.
std::optional<size_t> FindPageControlByQuestionId(size_t page, uint16_t questionId);
// Looks on the page, then on every page of the same package list.
ControlRecord* FindQuestion(size_t page, uint16_t questionId);
std::optional<uint32_t> FindVariableByVarStoreId(uint32_t varStoreId, const ControlRecord& control);
std::optional<uint32_t> FindSetupVariable(std::u16string_view name, const EFI_GUID& guid);

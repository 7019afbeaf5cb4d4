#include "engine/browser/questions.h"

#include <algorithm>

#include "engine/browser/callbacks.h"
#include "engine/browser/conditions.h"
#include "engine/ifr/expression.h"
#include "engine/strings/hii_protocols.h"
#include "engine/vars/cache.h"
#include "generated/strings.h"
#include "platform/base/status.h"
#include "platform/base/text.h"
#include "platform/uefi/services.h"

namespace {

constexpr uint8_t kLastMonth = 12;
constexpr uint8_t kLastDay = 31;
constexpr uint8_t kLastHour = 23;
constexpr uint8_t kLastMinute = 59;
constexpr uint8_t kLastSecond = 59;

size_t OptionWidth(IfrOp option) {
  const uint8_t type = option.As<EFI_IFR_ONE_OF_OPTION>().Type;
  return type <= EFI_IFR_TYPE_NUM_SIZE_64 ? IfrTypeWidth(type) : 1;
}

std::vector<IfrOp> CollectVisibleOptions(const ControlRecord& control) {
  std::vector<IfrOp> options;
  IfrOp suppress;
  IfrOp suppressEnd;
  for (IfrOp op : control.opcode.Scope()) {
    if (op == suppressEnd) suppress = {};
    if (!suppress && op.Code() == EFI_IFR_SUPPRESS_IF_OP && op.OpensScope()) {
      suppress = op;
      suppressEnd = op.ScopeEnd();
    }
    if (op.Code() == EFI_IFR_ONE_OF_OPTION_OP && EvaluateConditionAt(control, suppress, op) != CONTROL_HIDDEN) {
      options.push_back(op);
    }
  }
  return options;
}

// A control without an opcode stands for the clock. Dates and times use the same bits.
uint8_t TimeStorage(const ControlRecord& control) {
  return control.opcode ? IfrGetTypeFlags(control.opcode) & QF_TIME_STORAGE : QF_TIME_STORAGE_TIME;
}

uint8_t FirstValid(uint8_t wanted, uint8_t stored, uint8_t last, uint8_t otherwise) {
  if (wanted <= last) return wanted;
  return stored <= last ? stored : otherwise;
}

Bytes EvaluateDefaultExpression(const ControlRecord& control) {
  IfrValue value;
  const IfrOp expression = IfrFindInScope(control.opcode, EFI_IFR_DEFAULT_OP).Next();
  if (EFI_ERROR(EvaluateIfrExpression(control, expression, value))) return {};
  Bytes bytes;
  if (value.IsScalar()) bytes = CopyOf(BytesOf(value.number));
  if (value.text) bytes = CopyOf(ElementBytes(*value.text));
  if (!bytes.empty()) bytes.resize(GetControlStorageWidth(control));
  return bytes;
}

}  // namespace

size_t IfrGetStorageOffset(const ControlRecord& control) {
  const SetupVariableRecord* variable = GetSetupVariable(control.variable);
  return variable && variable->HoldsOneValue() ? 0 : IfrGetVarStoreInfo(control.opcode);
}

size_t GetControlStorageWidth(const ControlRecord& control) {
  const size_t containers = IfrGetMaxContainers(control.opcode);
  return containers ? containers * GetOrderedListElementType(control) : IfrGetStorageWidth(control.opcode);
}

size_t GetControlValueWidth(const ControlRecord& control) {
  if (control.kind == CONTROL_KIND_TEXT) return sizeof(EFI_STRING_ID);
  return control.kind == CONTROL_KIND_ORDERED_LIST ? IfrGetMaxContainers(control.opcode)
                                                   : IfrGetStorageWidth(control.opcode);
}

Bytes GetControlBytes(const ControlRecord& control) {
  Bytes value(GetControlStorageWidth(control));
  SetupVarCacheRead(control.variable, IfrGetStorageOffset(control), value);
  return value;
}

uint64_t GetControlNumber(const ControlRecord& control) { return LoadUnsigned(GetControlBytes(control)); }

std::u16string GetControlString(const ControlRecord& control) { return Utf16FromBytes(GetControlBytes(control)); }

EFI_STATUS SetControlBytes(const ControlRecord& control, ByteView value) {
  Bytes padded(GetControlStorageWidth(control));
  std::ranges::copy(value.first(std::min(value.size(), padded.size())), padded.begin());
  const EFI_STATUS status = SetupVarCacheWrite(control.variable, IfrGetStorageOffset(control), padded);
  Wipe(padded);
  return status;
}

EFI_STATUS SetControlNumber(const ControlRecord& control, uint64_t value) {
  return SetControlBytes(control, BytesOf(value));
}

EFI_STATUS SetControlString(const ControlRecord& control, std::u16string_view text) {
  return SetControlBytes(control, ElementBytes(text));
}

ControlOptionList GetControlOptionList(const ControlRecord& control) {
  if (control.opcode.Code() == EFI_IFR_CHECKBOX_OP) return {DriverHiiHandle, {{STR_DISABLED, 0}, {STR_ENABLED, 1}}};
  ControlOptionList list{control.handle};
  for (IfrOp op : CollectVisibleOptions(control)) {
    const auto option = op.As<EFI_IFR_ONE_OF_OPTION>();
    list.options.push_back({option.Option, LoadUnsigned(BytesOf(option.Value).first(OptionWidth(op)))});
  }
  return list;
}

size_t GetOrderedListElementType(const ControlRecord& control) {
  const std::vector<IfrOp> options = CollectVisibleOptions(control);
  return options.empty() ? 1 : OptionWidth(options.front());
}

EFI_STATUS GetDateTimeControlValue(const ControlRecord& control, EFI_TIME& time) {
  const uint8_t storage = TimeStorage(control);
  bool enabled = false;
  bool pending = false;
  if (storage == QF_TIME_STORAGE_TIME) return gRT->GetTime(&time, nullptr);
  if (storage == QF_TIME_STORAGE_WAKEUP) return gRT->GetWakeupTime(&enabled, &pending, &time);
  if (storage != QF_TIME_STORAGE_NORMAL) return EFI_UNSUPPORTED;

  EFI_IFR_TYPE_VALUE value{};
  RETURN_IF_ERROR(SetupVarCacheRead(control.variable, IfrGetStorageOffset(control),
                                    MutableBytesOf(value).first(sizeof(EFI_HII_DATE))));
  if (control.kind == CONTROL_KIND_DATE) {
    time.Year = value.date.Year;
    time.Month = value.date.Month;
    time.Day = value.date.Day;
  } else {
    time.Hour = value.time.Hour;
    time.Minute = value.time.Minute;
    time.Second = value.time.Second;
  }
  return EFI_SUCCESS;
}

EFI_STATUS SetDateTimeControlValue(const ControlRecord& control, const EFI_TIME& time) {
  const uint8_t storage = TimeStorage(control);
  if (storage == QF_TIME_STORAGE_TIME) return gRT->SetTime(&time);
  if (storage == QF_TIME_STORAGE_WAKEUP) return gRT->SetWakeupTime(true, &time);
  if (storage != QF_TIME_STORAGE_NORMAL) return EFI_UNSUPPORTED;

  EFI_TIME stored{.Month = 1, .Day = 1};
  GetDateTimeControlValue(control, stored);
  const EFI_HII_DATE date{time.Year, FirstValid(time.Month, stored.Month, kLastMonth, 1),
                          FirstValid(time.Day, stored.Day, kLastDay, 1)};
  const EFI_HII_TIME clock{FirstValid(time.Hour, stored.Hour, kLastHour, 0),
                           FirstValid(time.Minute, stored.Minute, kLastMinute, 0),
                           FirstValid(time.Second, stored.Second, kLastSecond, 0)};
  return SetControlBytes(control, control.kind == CONTROL_KIND_DATE ? BytesOf(date) : BytesOf(clock));
}

EFI_STATUS RefreshControlFromStorage(const ControlRecord& control) {
  if (!IfrHasValue(control.opcode)) return EFI_UNSUPPORTED;
  const bool isDateOrTime = control.kind == CONTROL_KIND_DATE || control.kind == CONTROL_KIND_TIME;
  if (isDateOrTime && TimeStorage(control) != QF_TIME_STORAGE_NORMAL) return EFI_SUCCESS;
  // The cached orders are not the stored ones, and a slice of one would duplicate an entry.
  if (IsOrderVariable(control.variable)) return EFI_SUCCESS;

  const size_t offset = IfrGetStorageOffset(control);
  Bytes cached(GetControlStorageWidth(control));
  const Bytes variable = SetupVarRead(control.variable);
  if (cached.empty() || !RangeFits(offset, cached.size(), variable.size())) return EFI_SUCCESS;

  const ByteView stored = ByteView(variable).subspan(offset, cached.size());
  ReadCacheRange(CurrentValueCache, control.variable, offset, cached);
  if (!std::ranges::equal(stored, cached)) return WriteCacheRange(CurrentValueCache, control.variable, offset, stored);
  if (control.IsInteractive()) InvokeControlCallback(control, CALLBACK_REQUEST_RETRIEVE);
  return EFI_SUCCESS;
}

bool IsBrowserEncodedPassword(const ControlRecord& control) {
  return control.variable == SETUP_VAR_PASSWORDS || control.variable == SETUP_VAR_HDD_SECURITY;
}

EFI_STATUS ApplyPageDefaultStore(const ControlRecord& control, uint16_t defaultId) {
  const PageRecord* page = GetPageInfo(control.page);
  if (!page || !page->IsLive()) return EFI_UNSUPPORTED;

  EFI_STATUS status = EFI_SUCCESS;
  for (const ControlRecord* question : page->controls) {
    if (!IfrHasValue(question->opcode)) continue;
    for (const DefaultEntry& entry : question->defaultEntries) {
      if (static_cast<uint8_t>(entry.id) == defaultId) status = SetControlBytes(*question, entry.value);
    }
    if (!question->Has(CONTROL_FLAG_EXPRESSION_DEFAULT)) continue;
    const Bytes value = EvaluateDefaultExpression(*question);
    if (value.empty()) continue;
    status = SetControlBytes(*question, value);
    if (defaultId == EFI_HII_DEFAULT_CLASS_MANUFACTURING) {
      status = WriteCacheRange(StdDefaultsCache, question->variable, IfrGetStorageOffset(*question), value);
    }
  }
  return status;
}

#include "engine/browser/callbacks.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/browser/browser.h"
#include "engine/browser/questions.h"
#include "engine/browser/variable_context.h"
#include "engine/setup/built_in.h"
#include "engine/setup/dynamic_form_sets.h"
#include "engine/strings/hii_strings.h"
#include "engine/upcalls.h"
#include "engine/vars/cache.h"
#include "engine/vars/config_strings.h"
#include "platform/base/scope.h"
#include "platform/base/status.h"
#include "platform/base/text.h"

namespace {

// A question's value, which may be a password: no copy of it outlives its owner.
class Secret {
 public:
  Secret() = default;
  explicit Secret(Bytes bytes) : bytes_(std::move(bytes)) {}
  Secret(Secret&& other) noexcept = default;
  Secret& operator=(Secret&& other) noexcept {
    Wipe(bytes_);
    bytes_ = std::move(other.bytes_);
    return *this;
  }
  ~Secret() { Wipe(bytes_); }

  Bytes& operator*() { return bytes_; }
  Bytes* operator->() { return &bytes_; }

 private:
  Bytes bytes_;
};

struct Snapshot {
  EFI_HII_HANDLE handle = nullptr;
  uint16_t questionId = 0;
  Secret value;

  // Used up by the next callback, and of no use to that of another question.
  Secret TakeFor(const ControlRecord& control) {
    Secret taken = std::exchange(value, {});
    return handle == control.handle && questionId == control.questionId ? std::move(taken) : Secret();
  }
};

Snapshot valueSnapshot;
Snapshot bufferSnapshot;

std::optional<EFI_BROWSER_ACTION> ActionOf(CALLBACK_REQUEST request) {
  switch (request) {
    case CALLBACK_REQUEST_CHANGE: return EFI_BROWSER_ACTION_CHANGING;
    case CALLBACK_REQUEST_RETRIEVE:
    case CALLBACK_REQUEST_FORM_OPEN:
    case CALLBACK_REQUEST_FORM_CLOSE:
    case CALLBACK_REQUEST_DEFAULT_STANDARD:
    case CALLBACK_REQUEST_DEFAULT_MANUFACTURING: return request;
  }
  return std::nullopt;
}

uint8_t ValueTypeOf(IfrOp question) {
  switch (question.Code()) {
    case EFI_IFR_ONE_OF_OP:
    case EFI_IFR_NUMERIC_OP: return IfrGetTypeFlags(question) & EFI_IFR_NUMERIC_SIZE;
    case EFI_IFR_CHECKBOX_OP: return EFI_IFR_TYPE_BOOLEAN;
    case EFI_IFR_PASSWORD_OP:
    case EFI_IFR_STRING_OP: return EFI_IFR_TYPE_STRING;
    case EFI_IFR_DATE_OP: return EFI_IFR_TYPE_DATE;
    case EFI_IFR_TIME_OP: return EFI_IFR_TYPE_TIME;
    case EFI_IFR_ORDERED_LIST_OP: return EFI_IFR_TYPE_BUFFER;
    case EFI_IFR_REF_OP: return EFI_IFR_TYPE_REF;
    default: return EFI_IFR_TYPE_OTHER;
  }
}

// Strings cannot be deleted, so one that carried a text to a driver waits, emptied, to carry the next text to a driver
// of the same package list: a question's callbacks at every entry into setup would otherwise make new ones each time.
struct SpareString {
  EFI_HII_HANDLE handle;
  uint16_t token;
};

std::vector<SpareString>& SpareStrings() {
  static auto& spare = *new std::vector<SpareString>;
  return spare;
}

uint16_t TakeString(EFI_HII_HANDLE handle, std::u16string_view text) {
  std::vector<SpareString>& spare = SpareStrings();
  for (auto entry = std::ranges::find(spare, handle, &SpareString::handle); entry != spare.end();
       entry = std::ranges::find(spare, handle, &SpareString::handle)) {
    const uint16_t token = entry->token;
    spare.erase(entry);
    // The package list may have been replaced since, and the token hold a text of its own.
    if (FindHiiString(handle, token) == u"") return SetHiiStringAllLanguages(handle, token, text);
  }
  return NewHiiStringAllLanguages(handle, text);
}

void GiveBackString(EFI_HII_HANDLE handle, uint16_t token) {
  if (token == 0 || token == kInvalidStringToken) return;
  ClearHiiStringAllLanguages(handle, token);
  SpareStrings().push_back({handle, token});
}

// A value on its way to a driver and back, as an EFI_IFR_TYPE_VALUE. Texts travel as temporary strings.
class CallbackValue {
 public:
  CallbackValue(uint8_t type, ByteView value)
      : type_(type), buffer_(Bytes(std::max(value.size(), sizeof(EFI_IFR_TYPE_VALUE)))) {
    std::ranges::copy(value, buffer_->begin());
  }

  CallbackValue(const ControlRecord& control, ByteView value)
      : CallbackValue(ValueTypeOf(control.opcode), IfrHasTextValue(control.opcode) ? ByteView() : value) {
    if (type_ != EFI_IFR_TYPE_STRING) return;
    std::u16string text = Utf16FromBytes(value);
    handle_ = control.handle;
    token_ = Get()->string = TakeString(handle_, text);
    Wipe(text);
  }

  ~CallbackValue() { GiveBackString(handle_, token_); }

  uint8_t Type() const { return type_; }
  EFI_IFR_TYPE_VALUE* Get() { return reinterpret_cast<EFI_IFR_TYPE_VALUE*>(buffer_->data()); }

  // What the driver left, as `width` bytes of storage. Empty when its string cannot be read.
  Secret Unpack(size_t width) {
    Secret value((Bytes(width)));
    const auto fill = [&](ByteView source) {
      std::copy_n(source.data(), std::min(source.size(), width), value->data());
    };
    if (type_ != EFI_IFR_TYPE_STRING) {
      fill(*buffer_);
    } else if (std::optional<std::u16string> text = FindHiiString(handle_, Get()->string)) {
      fill(ElementBytes(*text));
      Wipe(*text);
    } else {
      return {};
    }
    return value;
  }

 private:
  uint8_t type_;
  Secret buffer_;
  EFI_HII_HANDLE handle_ = nullptr;
  uint16_t token_ = 0;
};

EFI_STATUS CallConfigAccessCallback(const ControlRecord& control, EFI_BROWSER_ACTION action, CallbackValue& value) {
  DiscardRequested = false;
  EFI_HII_CONFIG_ACCESS_PROTOCOL* access = nullptr;
  RETURN_IF_ERROR(GetConfigAccess(control.handle, &access));

  const ScopedValue context(BrowserVariableContext, {control.handle, control.variable});
  EFI_BROWSER_ACTION_REQUEST request = EFI_BROWSER_ACTION_REQUEST_NONE;
  {
    const ScopedValue routing(ConfigRoutingActive, true);
    const ScopedValue callback(DriverCallbackActive, true);
    RETURN_IF_ERROR(access->Callback(access, action, control.questionId, value.Type(), value.Get(), &request));
  }
  CompleteDynamicPageChanges();
  HandleActionRequest(request);
  return EFI_SUCCESS;
}

// A driver with no opinion on a change accepts it.
bool Accepts(EFI_STATUS status, EFI_BROWSER_ACTION action) {
  return !EFI_ERROR(status) || (status == EFI_UNSUPPORTED && action == EFI_BROWSER_ACTION_CHANGING);
}

EFI_STATUS InvokeWithoutValue(const ControlRecord& control, EFI_BROWSER_ACTION action) {
  const bool isAction = control.opcode.Code() == EFI_IFR_ACTION_OP;
  const uint16_t config = isAction ? control.opcode.As<EFI_IFR_ACTION>().QuestionConfig : 0;
  CallbackValue value(ValueTypeOf(control.opcode), BytesOf(config));
  const EFI_STATUS status = CallConfigAccessCallback(control, action, value);
  if (!isAction || action != EFI_BROWSER_ACTION_CHANGING || !Accepts(status, action)) return status;
  CallConfigAccessCallback(control, EFI_BROWSER_ACTION_CHANGED, value);
  return EFI_SUCCESS;
}

Secret EncodeForStorage(const ControlRecord& control, Secret value) {
  if (control.kind != CONTROL_KIND_PASSWORD || !IsBrowserEncodedPassword(control)) return value;
  std::u16string text = Utf16FromBytes(*value);
  const ScopeExit wipe([&] { Wipe(text); });
  return text.empty() ? std::move(value) : Secret(upcall::EncodeStoredPassword(text, value->size()));
}

EFI_STATUS InvokeWithValue(const ControlRecord& control, EFI_BROWSER_ACTION action, Secret before, Secret typed) {
  const size_t offset = IfrGetStorageOffset(control);
  Secret cached(Bytes(GetControlStorageWidth(control)));
  const EFI_STATUS readStatus = SetupVarCacheRead(control.variable, offset, *cached);
  if (control.kind != CONTROL_KIND_PASSWORD) typed = {};
  if (typed->empty()) RETURN_IF_ERROR(readStatus);
  if (!before->empty()) SetupVarCacheWriteQuiet(control.variable, offset, *before);

  CallbackValue value(control, typed->empty() ? *cached : *typed);
  Secret offered = value.Unpack(cached->size());
  const EFI_STATUS status = CallConfigAccessCallback(control, action, value);

  const bool accepted = Accepts(status, action);
  if ((accepted || status == EFI_NOT_FOUND) && !DiscardRequested) {
    Secret answer = value.Unpack(cached->size());
    // A value that came from the cache and that the driver left alone is already in its stored form.
    if (!answer->empty() && (!typed->empty() || *answer != *offered)) {
      SetupVarCacheWrite(control.variable, offset, *EncodeForStorage(control, std::move(answer)));
    } else if (!before->empty()) {
      SetupVarCacheWrite(control.variable, offset, *cached);
    }
  } else if (!before->empty() && control.variable == SETUP_VAR_LANGUAGE) {
    SetupVarCacheWrite(control.variable, offset, *before);  // The refused language is in storage already.
  }

  if (action != EFI_BROWSER_ACTION_CHANGING || !accepted) return status;
  CallConfigAccessCallback(control, EFI_BROWSER_ACTION_CHANGED, value);
  return EFI_SUCCESS;
}

}  // namespace

void SnapshotControlValue(const ControlRecord* control) {
  valueSnapshot = {};
  if (control && control->IsInteractive()) {
    valueSnapshot = {control->handle, control->questionId, Secret(GetControlBytes(*control))};
  }
}

void SnapshotValueBuffer(const ControlRecord& control, ByteView value) {
  bufferSnapshot = {};
  if (!control.IsInteractive()) return;
  bufferSnapshot = {control.handle, control.questionId, Secret(Bytes(GetControlStorageWidth(control)))};
  std::copy_n(value.data(), std::min(value.size(), bufferSnapshot.value->size()), bufferSnapshot.value->data());
}

EFI_STATUS InvokeControlCallback(const ControlRecord& record, CALLBACK_REQUEST request) {
  // The driver can make the pages rebuild the item that owns this record.
  const ControlRecord control = record;
  Secret before = valueSnapshot.TakeFor(control);
  Secret typed = bufferSnapshot.TakeFor(control);
  const std::optional<EFI_BROWSER_ACTION> action = ActionOf(request);
  if (!action) return EFI_UNSUPPORTED;
  if (control.handle == kOwnPackageList) return EFI_SUCCESS;

  if (action == EFI_BROWSER_ACTION_FORM_OPEN) {
    CallbackValue nothing(EFI_IFR_TYPE_UNDEFINED, {});
    return CallConfigAccessCallback(control, *action, nothing);
  }
  if (!IfrHasValue(control.opcode)) return InvokeWithoutValue(control, *action);
  return InvokeWithValue(control, *action, std::move(before), std::move(typed));
}

EFI_STATUS InvokeControlCallbackWithPrompt(const ControlRecord& control) {
  CallbackValue prompt(EFI_IFR_TYPE_OTHER, BytesOf(IfrGetPromptToken(control.opcode)));
  return CallConfigAccessCallback(control, EFI_BROWSER_ACTION_CHANGING, prompt);
}

void RunAllControlCallbacks(CALLBACK_REQUEST request) {
  const ScopedValue callback(DriverCallbackActive, true);
  SnapshotControlValue(nullptr);
  for (const ControlRecord* control : LiveControls()) {
    if (control->IsInteractive()) InvokeControlCallback(*control, request);
  }
}

EFI_STATUS NotifyQuestionChanged(EFI_HII_HANDLE handle, uint16_t questionId, uint64_t number) {
  EFI_HII_CONFIG_ACCESS_PROTOCOL* access = nullptr;
  RETURN_IF_ERROR(GetConfigAccess(handle, &access));
  {
    const ScopedValue routing(ConfigRoutingActive, true);
    CallbackValue value(EFI_IFR_TYPE_NUM_SIZE_64, BytesOf(number));
    EFI_BROWSER_ACTION_REQUEST ignored = EFI_BROWSER_ACTION_REQUEST_NONE;
    access->Callback(access, EFI_BROWSER_ACTION_CHANGED, questionId, value.Type(), value.Get(), &ignored);
  }
  return CompleteDynamicPageChanges();
}

EFI_STATUS NotifyQuestionChanged(EFI_HII_HANDLE handle, uint16_t questionId, const SetupVariableRecord& store) {
  const StoredVariableRecord record = ToStoredRecord(store);
  return NotifyQuestionChanged(handle, questionId, reinterpret_cast<uintptr_t>(&record));
}

EFI_STATUS RouteActionConfig(const ControlRecord& control) {
  if (!control.opcode) return EFI_UNSUPPORTED;
  if (control.opcode.Code() != EFI_IFR_ACTION_OP) return EFI_SUCCESS;
  const std::u16string config = LoadHiiString(control.handle, control.opcode.As<EFI_IFR_ACTION>().QuestionConfig);
  return config.empty() ? EFI_SUCCESS : RouteConfigString(config);
}

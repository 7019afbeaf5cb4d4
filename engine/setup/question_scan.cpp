#include "engine/setup/question_scan.h"

#include <algorithm>

#include "engine/ifr/accessors.h"
#include "engine/ifr/value_stack.h"
#include "engine/strings/hii_strings.h"
#include "platform/base/bytes.h"

namespace {

constexpr EFI_GUID kGuidCheckboxTag = "7FDE1BF0-D936-4E50-AEF6-56A16D461CB6"_guid;
constexpr uint16_t kManufacturingDefaultId = 0x20;
constexpr unsigned kRefreshUnitsPerSecond = 5;

bool IsGuidCheckbox(IfrOp checkbox) {
  for (IfrOp op : checkbox.Scope()) {
    if (op.Code() == EFI_IFR_GUID_OP && op.As<EFI_IFR_GUID>().Guid == kGuidCheckboxTag) return true;
  }
  return false;
}

void SetRefreshInterval(ControlRecord& control, unsigned units) {
  control.flags &= ~CONTROL_FLAG_REFRESH_MASK;
  control.flags |= std::min<unsigned>(units, UINT8_MAX) << ControlRecord::kRefreshShift;
}

// The value at an offset of an option or a DEFAULT; empty when it is not a constant.
Bytes CopyIfrValue(const ControlRecord& control, IfrOp op, uint8_t type, size_t offset) {
  if (type == EFI_IFR_TYPE_STRING && IfrHasTextValue(control.opcode)) {
    Bytes text = CopyOf(ElementBytes(LoadHiiString(control.handle, op.As<EFI_STRING_ID>(offset))));
    text.resize(IfrGetStorageWidth(control.opcode));
    return text;
  }
  if (type == EFI_IFR_TYPE_OTHER) {
    const auto constant = IfrConstant(IfrFindInScope(op, EFI_IFR_VALUE_OP).Next());
    return constant ? CopyOf(BytesOf(constant->number).first(IfrTypeWidth(constant->type))) : Bytes();
  }
  Bytes value = CopyOf(op.BytesFrom(offset));
  if (type != EFI_IFR_TYPE_BUFFER) value.resize(IfrTypeWidth(type));
  return value;
}

class DefaultsScan {
 public:
  explicit DefaultsScan(ControlRecord& control) : control_(control) {}

  void Checkbox(uint8_t flags) {
    if (flags & EFI_IFR_CHECKBOX_DEFAULT) Take(control_.standardDefault, {1});
    if (flags & EFI_IFR_CHECKBOX_DEFAULT_MFG) Take(control_.manufacturingDefault, {1});
  }

  void Option(IfrOp op) {
    const auto fields = op.As<EFI_IFR_ONE_OF_OPTION>();
    const auto value = [&] { return CopyIfrValue(control_, op, fields.Type, offsetof(EFI_IFR_ONE_OF_OPTION, Value)); };
    if (fields.Flags & EFI_IFR_OPTION_DEFAULT) Take(control_.standardDefault, value());
    if (fields.Flags & EFI_IFR_OPTION_DEFAULT_MFG) Take(control_.manufacturingDefault, value());
  }

  void Default(IfrOp op) {
    const auto fields = op.As<EFI_IFR_DEFAULT>();
    const Bytes value = CopyIfrValue(control_, op, fields.Type, offsetof(EFI_IFR_DEFAULT, Value));
    if ((op.OpensScope() && fields.Type > EFI_IFR_TYPE_BUFFER) ||
        (fields.Type == EFI_IFR_TYPE_OTHER && value.empty())) {
      control_.flags |= CONTROL_FLAG_EXPRESSION_DEFAULT;
      return;
    }
    width_ = value.size();
    if (fields.DefaultId == EFI_HII_DEFAULT_CLASS_STANDARD) control_.standardDefault = value;
    if (fields.DefaultId == kManufacturingDefaultId) control_.manufacturingDefault = value;
    control_.defaultEntries.push_back({fields.DefaultId, value});
  }

  // A default as wide as its question can neither spill into the next one nor leave stale bytes.
  void Finish() {
    if (const size_t declared = IfrGetStorageWidth(control_.opcode); declared && width_) width_ = declared;
    control_.standardDefault.resize(width_);
    control_.manufacturingDefault.resize(width_);
    for (DefaultEntry& entry : control_.defaultEntries) entry.value.resize(width_);
  }

 private:
  void Take(Bytes& target, Bytes value) {
    width_ = value.size();
    target = std::move(value);
  }

  ControlRecord& control_;
  size_t width_ = 0;
};

}  // namespace

std::optional<CONTROL_KIND> ControlKindOf(IfrOp op) {
  switch (op.Code()) {
    case EFI_IFR_LOCKED_OP:
    case EFI_IFR_MODAL_TAG_OP: return CONTROL_KIND_NONE;
    case EFI_IFR_SUBTITLE_OP: return CONTROL_KIND_SUBTITLE;
    case EFI_IFR_TEXT_OP: return CONTROL_KIND_TEXT;
    case EFI_IFR_ONE_OF_OP: return CONTROL_KIND_ONE_OF;
    case EFI_IFR_CHECKBOX_OP: return IsGuidCheckbox(op) ? CONTROL_KIND_GUID_CHECKBOX : CONTROL_KIND_CHECKBOX;
    case EFI_IFR_NUMERIC_OP: return CONTROL_KIND_NUMERIC;
    case EFI_IFR_PASSWORD_OP: return CONTROL_KIND_PASSWORD;
    case EFI_IFR_ACTION_OP: return CONTROL_KIND_ACTION;
    case EFI_IFR_RESET_BUTTON_OP: return CONTROL_KIND_RESET_BUTTON;
    case EFI_IFR_REF_OP: return CONTROL_KIND_SUBMENU;
    case EFI_IFR_NO_SUBMIT_IF_OP: return CONTROL_KIND_NO_SUBMIT;
    case EFI_IFR_INCONSISTENT_IF_OP: return CONTROL_KIND_INCONSISTENT;
    case EFI_IFR_RULE_OP: return CONTROL_KIND_RULE;
    case EFI_IFR_DATE_OP: return CONTROL_KIND_DATE;
    case EFI_IFR_TIME_OP: return CONTROL_KIND_TIME;
    case EFI_IFR_STRING_OP: return CONTROL_KIND_STRING;
    case EFI_IFR_ORDERED_LIST_OP: return CONTROL_KIND_ORDERED_LIST;
    default: return std::nullopt;
  }
}

void ScanQuestionScope(ControlRecord& control) {
  const IfrOp opcode = control.opcode;
  const EFI_IFR_QUESTION_HEADER question = IfrGetQuestionHeader(opcode);
  const bool isStatement = control.kind == CONTROL_KIND_SUBTITLE || control.kind == CONTROL_KIND_TEXT;
  control.prompt = isStatement ? opcode.As<EFI_IFR_TEXT>().Statement.Prompt : IfrGetPromptToken(opcode);
  control.help = IfrGetHelpToken(opcode);
  control.questionId = question.QuestionId;
  // What a subtitle's scope holds belongs to the statements in it.
  if (control.kind == CONTROL_KIND_SUBTITLE) return;

  if (question.Flags & EFI_IFR_FLAG_READ_ONLY) control.flags |= CONTROL_FLAG_READ_ONLY;
  if (question.Flags & EFI_IFR_FLAG_CALLBACK) control.flags |= CONTROL_FLAG_INTERACTIVE;
  if (question.Flags & EFI_IFR_FLAG_RESET_REQUIRED) control.flags |= CONTROL_FLAG_RESET_REQUIRED;

  const bool isClock = (control.kind == CONTROL_KIND_DATE || control.kind == CONTROL_KIND_TIME) &&
                       (IfrGetTypeFlags(opcode) & QF_TIME_STORAGE) == QF_TIME_STORAGE_TIME;
  if (isClock) SetRefreshInterval(control, kRefreshUnitsPerSecond);
  if (control.kind == CONTROL_KIND_ACTION && SuppressIfEqValue(control.condition, opcode) == kPeriodicActionValue) {
    SetRefreshInterval(control, 1);
  }

  DefaultsScan defaults(control);
  if (opcode.Code() == EFI_IFR_CHECKBOX_OP) defaults.Checkbox(IfrGetTypeFlags(opcode));
  for (IfrOp op : opcode.Scope()) {
    switch (op.Code()) {
      case EFI_IFR_LOCKED_OP: control.flags |= CONTROL_FLAG_READ_ONLY; break;
      case EFI_IFR_REFRESH_OP:
        SetRefreshInterval(control, op.As<EFI_IFR_REFRESH>().RefreshInterval * kRefreshUnitsPerSecond);
        break;
      case EFI_IFR_REFRESH_ID_OP: control.flags |= CONTROL_FLAG_REFRESH_BY_EVENT; break;
      case EFI_IFR_VARSTORE_DEVICE_OP: control.devicePathToken = op.As<EFI_IFR_VARSTORE_DEVICE>().DevicePath; break;
      case EFI_IFR_ONE_OF_OPTION_OP: defaults.Option(op); break;
      case EFI_IFR_DEFAULT_OP: defaults.Default(op); break;
    }
  }
  defaults.Finish();
}

#include "engine/ifr/expression.h"

#include <algorithm>

#include "engine/browser/questions.h"
#include "engine/ifr/accessors.h"
#include "engine/strings/hii_strings.h"
#include "engine/vars/cache.h"
#include "platform/base/bytes.h"

namespace {

constexpr uint16_t kIfrVersion = 0x0231;
// Rules can refer to each other in circles; these end such an evaluation.
constexpr int kMaxRuleDepth = 8;
constexpr int kMaxSteps = 4096;

size_t NumberWidth(const ControlRecord& question) {
  return std::min(IfrGetStorageWidth(question.opcode), sizeof(uint64_t));
}

bool IsLivePage(size_t page) { return GetPageInfo(page) && GetPageInfo(page)->IsLive(); }

class Evaluator {
 public:
  Evaluator(const ControlRecord& control, IfrOp opener) : control_(control), opener_(opener) {}

  // The expression ends at the first opcode that is no operator.
  EFI_STATUS Run(IfrOp first, IfrValue& result) {
    ValueStack stack;
    for (IfrOp op = first; stack.Ok() && Execute(op, stack); op = op.Next()) {
      if (++steps_ > kMaxSteps) stack.Fail(EFI_ABORTED);
    }
    if (stack.Size() > 1) stack.Fail(EFI_INVALID_PARAMETER);
    IfrValue value = stack.Pop();
    if (stack.Ok()) result = std::move(value);
    return stack.Status();
  }

 private:
  bool Execute(IfrOp op, ValueStack& stack) {
    return EvalConstant(op, stack) || EvalReference(op, stack) || EvalLogic(op, stack) || EvalArithmetic(op, stack) ||
           EvalComparison(op, stack, EFI_IFR_TYPE_BOOLEAN) || EvalStringOperator(op, stack);
  }

  static bool EvalConstant(IfrOp op, ValueStack& stack) {
    const std::optional<IfrValue> value = [op]() -> std::optional<IfrValue> {
      switch (op.Code()) {
        case EFI_IFR_TRUE_OP:
        case EFI_IFR_FALSE_OP: return IfrValue::Boolean(op.Code() == EFI_IFR_TRUE_OP);
        case EFI_IFR_ZERO_OP:
        case EFI_IFR_ONE_OP: return IfrValue::Number(op.Code() == EFI_IFR_ONE_OP, EFI_IFR_TYPE_NUM_SIZE_8);
        case EFI_IFR_ONES_OP: return IfrValue::Number(~uint64_t{0});
        case EFI_IFR_VERSION_OP: return IfrValue::Number(kIfrVersion, EFI_IFR_TYPE_NUM_SIZE_16);
        case EFI_IFR_UNDEFINED_OP: return IfrValue{};
        default: return IfrConstant(op);
      }
    }();
    if (value) stack.Push(*value);
    return value.has_value();
  }

  static bool EvalLogic(IfrOp op, ValueStack& stack) {
    switch (op.Code()) {
      case EFI_IFR_AND_OP:
      case EFI_IFR_OR_OP: {
        const bool right = stack.PopBoolean();
        const bool left = stack.PopBoolean();
        stack.Push(IfrValue::Boolean(op.Code() == EFI_IFR_AND_OP ? left && right : left || right));
        return true;
      }
      case EFI_IFR_NOT_OP: stack.Push(IfrValue::Boolean(!stack.PopBoolean())); return true;
      case EFI_IFR_BITWISE_NOT_OP: stack.Push(IfrValue::Number(~stack.PopScalar())); return true;
      case EFI_IFR_DUP_OP: {
        const IfrValue value = stack.Pop();
        stack.Push(value);
        stack.Push(value);
        return true;
      }
      case EFI_IFR_CONDITIONAL_OP: {
        const IfrValue whenTrue = stack.Pop();
        const IfrValue whenFalse = stack.Pop();
        stack.Push(stack.PopBoolean() ? whenTrue : whenFalse);
        return true;
      }
      default: return false;
    }
  }

  bool EvalReference(IfrOp op, ValueStack& stack) {
    const auto question = [&](uint16_t id) { return Question(id, control_.page, stack); };
    switch (op.Code()) {
      case EFI_IFR_EQ_ID_VAL_OP: {
        const auto fields = op.As<EFI_IFR_EQ_ID_VAL>();
        stack.Push(IfrValue::Boolean(question(fields.QuestionId) == fields.Value));
        return true;
      }
      case EFI_IFR_EQ_ID_ID_OP: {
        const auto fields = op.As<EFI_IFR_EQ_ID_ID>();
        stack.Push(IfrValue::Boolean(question(fields.QuestionId1) == question(fields.QuestionId2)));
        return true;
      }
      case EFI_IFR_EQ_ID_VAL_LIST_OP:
        stack.Push(IfrValue::Boolean(ListHolds(op, question(op.As<EFI_IFR_EQ_ID_VAL_LIST>().QuestionId))));
        return true;
      case EFI_IFR_QUESTION_REF1_OP:
        stack.Push(IfrValue::Number(question(op.As<EFI_IFR_QUESTION_REF1>().QuestionId)));
        return true;
      case EFI_IFR_QUESTION_REF2_OP: stack.Push(IfrValue::Number(question(PopId(stack)))); return true;
      case EFI_IFR_QUESTION_REF3_OP: {
        const uint16_t id = PopId(stack);
        stack.Push(IfrValue::Number(Question(id, PageOfReference(op, stack), stack)));
        return true;
      }
      case EFI_IFR_THIS_OP: stack.Push(This(stack)); return true;
      case EFI_IFR_RULE_REF_OP: stack.Push(Rule(op.As<EFI_IFR_RULE_REF>().RuleId, stack)); return true;
      case EFI_IFR_STRING_REF1_OP:
        stack.Push(IfrValue::String(FindHiiString(control_.handle, op.As<EFI_IFR_STRING_REF1>().StringId)));
        return true;
      case EFI_IFR_STRING_REF2_OP:
        stack.Push(IfrValue::String(LoadHiiString(control_.handle, PopId(stack))));
        return true;
      default: return false;
    }
  }

  static uint16_t PopId(ValueStack& stack) {
    const uint64_t id = stack.PopInteger(EFI_NOT_FOUND);
    if (id > UINT16_MAX) stack.Fail(EFI_NOT_FOUND);
    return static_cast<uint16_t>(id);
  }

  static bool ListHolds(IfrOp list, uint64_t value) {
    constexpr size_t kFirst = sizeof(EFI_IFR_EQ_ID_VAL_LIST);
    const size_t count = std::min<size_t>(list.As<EFI_IFR_EQ_ID_VAL_LIST>().ListLength,
                                          list.BytesFrom(kFirst).size() / sizeof(uint16_t));
    for (size_t i = 0; i < count; ++i) {
      if (list.As<uint16_t>(kFirst + i * sizeof(uint16_t)) == static_cast<uint16_t>(value)) return true;
    }
    return false;
  }

  static uint64_t Question(uint16_t id, size_t page, ValueStack& stack) {
    uint64_t value = 0;
    if (stack.Ok()) stack.Fail(ReadQuestionValueForExpression(id, page, value));
    return value;
  }

  size_t PageOfReference(IfrOp op, ValueStack& stack) const {
    struct [[gnu::packed]] QuestionRef3 {
      EFI_IFR_OP_HEADER header;
      EFI_STRING_ID devicePath;
      EFI_GUID formSet;
    };
    const auto fields = op.As<QuestionRef3>();
    if (fields.formSet != EFI_GUID{}) {
      if (const auto page = FindPageByFormSetGuid(fields.formSet)) return *page;
    }
    const std::u16string path = fields.devicePath ? LoadHiiString(control_.handle, fields.devicePath) : u"";
    if (path.empty()) return control_.page;

    std::optional<size_t> found;
    for (const PageRecord& page : PageList) {
      if (!page.IsLive() || page.parent != kRootPage || GetHiiHandleDevicePathText(page.handle) != path) continue;
      if (found) stack.Fail(EFI_ACCESS_DENIED);
      found = page.number;
    }
    return found.value_or(control_.page);
  }

  // A validation record follows the question that it guards.
  const ControlRecord* GuardedQuestion() const {
    const PageRecord* page = GetPageInfo(control_.page);
    if (!page) return nullptr;
    const ControlRecord* owner = nullptr;
    for (const ControlRecord* control : page->controls) {
      if (!control->IsValidation()) {
        owner = control;
      } else if (control->condition == opener_) {
        return owner;
      }
    }
    return nullptr;
  }

  IfrValue This(ValueStack& stack) const {
    const ControlRecord* owner = control_.IsValidation() ? GuardedQuestion() : &control_;
    if (!owner) {
      stack.Fail(EFI_UNSUPPORTED);
      return {};
    }
    if (!control_.IsValidation() || owner->kind != CONTROL_KIND_STRING) {
      return IfrValue::Number(Question(owner->questionId, control_.page, stack));
    }
    std::u16string text = GetControlString(*owner);
    if (text.empty()) stack.Fail(EFI_NOT_STARTED);
    return IfrValue::String(std::move(text));
  }

  IfrValue Rule(uint8_t id, ValueStack& stack) {
    IfrValue value;
    EFI_STATUS status = EFI_NOT_FOUND;
    if (const PageRecord* page = GetPageInfo(control_.page); page && ruleDepth_ < kMaxRuleDepth) {
      const auto rule = std::ranges::find_if(page->controls, [id](const ControlRecord* control) {
        return control->kind == CONTROL_KIND_RULE && control->questionId == id;
      });
      ++ruleDepth_;
      if (rule != page->controls.end()) status = Run((*rule)->condition, value);
      --ruleDepth_;
    }
    stack.Fail(status);
    return value;
  }

  const ControlRecord& control_;
  IfrOp opener_;
  int ruleDepth_ = 0;
  int steps_ = 0;
};

}  // namespace

EFI_STATUS EvaluateIfrExpression(const ControlRecord& control, IfrOp opener, IfrValue& result) {
  result = {};
  if (!IfrIsCondition(opener) && opener.Code() != EFI_IFR_VALUE_OP) return EFI_SUCCESS;
  return Evaluator(control, opener).Run(opener.Next(), result);
}

EFI_STATUS ReadQuestionValueForExpression(uint16_t questionId, size_t page, uint64_t& value) {
  value = 0;
  if (!IsLivePage(page)) return EFI_NOT_FOUND;
  const ControlRecord* question = FindQuestion(page, questionId);
  if (!question) return EFI_SUCCESS;
  return SetupVarCacheRead(question->variable, IfrGetStorageOffset(*question),
                           MutableBytesOf(value).first(NumberWidth(*question)));
}

EFI_STATUS WriteBackQuestionValue(uint16_t questionId, size_t page, uint64_t value) {
  if (!IsLivePage(page)) return EFI_NOT_FOUND;
  const ControlRecord* question = FindQuestion(page, questionId);
  if (!question) return EFI_SUCCESS;
  return SetupVarCacheWriteNumber(question->variable, IfrGetStorageOffset(*question), NumberWidth(*question), value);
}

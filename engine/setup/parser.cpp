#include "engine/setup/parser.h"

#include <algorithm>

#include "engine/browser/notices.h"
#include "engine/ifr/accessors.h"
#include "engine/setup/built_in.h"
#include "engine/setup/merge.h"
#include "engine/setup/page_parents.h"
#include "engine/setup/question_scan.h"
#include "engine/setup/variable_stores.h"
#include "platform/base/status.h"

namespace {

constexpr EFI_GUID kDriverHealthFormSet = "F22FC20C-8CF4-45EB-8E06-AD4E50B95DD3"_guid;
constexpr EFI_GUID kUserCredentialFormSet = "337F4407-5AEE-4B83-B2A7-4EADCA3088CD"_guid;
constexpr EFI_GUID kStandardFormMethod = "3BD2F4EC-E524-46E4-A9D8-510117425562"_guid;
constexpr size_t kControlLimit = 0xFFFE;

struct [[gnu::packed]] FormMapMethod {
  EFI_STRING_ID title;
  EFI_GUID method;
};

// Follows the scopes of a walk to know the outermost condition that is open.
class ConditionTracker {
 public:
  void Visit(IfrOp op) {
    if (op.OpensScope()) ++depth_;
    if (op.OpensScope() && !outermost_ && IfrIsCondition(op)) {
      outermost_ = op;
      outermostDepth_ = depth_;
    }
    if (op.Code() == EFI_IFR_END_OP && depth_-- == outermostDepth_) outermost_ = {};
  }
  IfrOp Outermost() const { return outermost_; }

 private:
  IfrOp outermost_;
  size_t depth_ = 0;
  size_t outermostDepth_ = 0;
};

uint16_t FindOrAddFormSetIdentity(const FormSetIdentity& identity) {
  const auto found = std::ranges::find(FormSetIdentityList, identity);
  const auto index = static_cast<uint16_t>(found - FormSetIdentityList.begin());
  if (found == FormSetIdentityList.end()) FormSetIdentityList.push_back(identity);
  return index;
}

EFI_STATUS ReadFormMap(IfrOp map, PageRecord& page) {
  const auto methods = ReadArray<FormMapMethod>(map.BytesFrom(sizeof(EFI_IFR_FORM_MAP)));
  if (methods.empty()) return EFI_INVALID_PARAMETER;
  const auto standard = std::ranges::find_if(
      methods, [](const FormMapMethod& method) { return EFI_GUID(method.method) == kStandardFormMethod; });
  if (standard != methods.end()) page.flags |= PAGE_FLAG_STANDARD_MAP;
  page.title = standard != methods.end() ? standard->title : methods.front().title;
  return EFI_SUCCESS;
}

class FormSetParser {
 public:
  FormSetParser(EFI_HII_HANDLE handle, IfrOp formSet)
      : handle_(handle),
        formSet_(formSet),
        identity_{formSet.As<EFI_IFR_FORM_SET>().Guid},
        parents_(formSet),
        stores_(handle) {}

  EFI_STATUS Parse() {
    VariableStores::AddSetupVarstoreOfFormSet(identity_.guid);
    if (!parents_.Forms().empty()) LinkFromRootPage(parents_.Forms().front().page);

    auto form = parents_.Forms().begin();
    for (IfrOp op : formSet_.Scope()) {
      conditions_.Visit(op);
      stores_.ParseVarStoreOpcode(op);
      if (op == formEnd_) FinishPage();
      if (IfrIsForm(op) && form != parents_.Forms().end()) {
        RETURN_IF_ERROR(BeginPage(op, *form++));
      } else if (!page_) {
        ReadFormSetClass(op, identity_);
      } else if (op == skipTo_ || !skipTo_) {
        skipTo_ = {};
        ParseFormControl(op);
      }
    }
    FinishPage();
    return result_;
  }

 private:
  void LinkFromRootPage(uint16_t firstPage) const {
    const bool linked = std::ranges::any_of(PageList[kRootPage].controls, [&](const ControlRecord* entry) {
      return entry->handle == handle_ && entry->targetPage == firstPage;
    });
    if (!linked) AddRootEntry(handle_, firstPage);
  }

  EFI_STATUS BeginPage(IfrOp form, const PageParentTable::Entry& entry) {
    FinishPage();
    PageRecord page{.handle = handle_,
                    .formId = entry.formId,
                    .title = IfrGetTitleToken(form),
                    .number = entry.page,
                    .parent = entry.parent};
    if (form.Code() == EFI_IFR_FORM_MAP_OP) RETURN_IF_ERROR(ReadFormMap(form, page));
    page.formSet = FindOrAddFormSetIdentity(identity_);
    if (page.parent == kRootPage && !BuiltIn().HasFormSet(identity_.guid)) PlaceTopLevelPage(page);

    if (page.number == PageList.size()) PageList.emplace_back();
    page_ = &(PageList[page.number] = std::move(page));
    formEnd_ = form.ScopeEnd();
    skipTo_ = {};
    locked_ = false;
    if (!form.OpensScope()) FinishPage();
    return EFI_SUCCESS;
  }

  void FinishPage() {
    if (!page_) return;
    AssignFavouriteKeys(*page_);
    if (page_->controls.size() >= kControlLimit) ShowUnrecoverableError(u"Reached QBX Maximum supported Controls");
    page_ = nullptr;
  }

  // In a full setup an added form set is listed on the board's page for such. SendForm shows its form sets as tabs.
  void PlaceTopLevelPage(PageRecord& page) {
    const bool listed = identity_.guid != kDriverHealthFormSet && identity_.guid != kUserCredentialFormSet;
    page.title = IfrGetTitleToken(formSet_);
    if (!SendFormHandles.empty()) {
      const bool isTab = SendFormFormSetGuid ? SendFormFormSetGuid == identity_.guid : listed;
      if (!isTab) page.flags |= PAGE_FLAG_ADDED;
      return;
    }
    page.flags |= PAGE_FLAG_ADDED;
    if (listed) {
      page.flags |= PAGE_FLAG_FIXED_PARENT;
      page.parent = AddedFormSetParentPage;
    }
    if (identity_.guid == kDriverHealthFormSet) result_ = EFI_ABORTED;
  }

  ControlRecord& AddControl(CONTROL_KIND kind, IfrOp condition) {
    return *page_->controls.emplace_back(Merged->AppendControlRecord(ControlRecord{
        .handle = handle_,
        .kind = kind,
        .flags = CONTROL_FLAG_VISIBLE | (locked_ ? CONTROL_FLAG_READ_ONLY : 0u),
        .page = page_->number,
        .condition = condition,
    }));
  }

  void ParseFormControl(IfrOp op) {
    const std::optional<CONTROL_KIND> kind = ControlKindOf(op);
    if (!kind) return;
    if (op.Code() == EFI_IFR_LOCKED_OP) locked_ = true;
    if (op.Code() == EFI_IFR_MODAL_TAG_OP) page_->flags |= PAGE_FLAG_MODAL;
    // The statements in a subtitle's scope are controls; what other scopes hold belongs to their opener.
    if (op.OpensScope() && kind != CONTROL_KIND_NONE && kind != CONTROL_KIND_SUBTITLE) skipTo_ = op.ScopeEnd();

    ControlRecord& control = AddControl(*kind, conditions_.Outermost());
    if (control.IsValidation()) return;
    control.opcode = op;
    if (kind == CONTROL_KIND_RULE) {
      control.questionId = op.As<EFI_IFR_RULE>().RuleId;
      control.condition = op.Next();
    } else if (kind != CONTROL_KIND_NONE) {
      ScanQuestionScope(control);
    }
    if (IfrIsQuestion(op)) ParseQuestion(control);
    if (control.Has(CONTROL_FLAG_REFRESH_BY_EVENT) && EFI_ERROR(CreateControlRefreshEvent(control))) skipTo_ = formEnd_;
  }

  void ParseQuestion(ControlRecord& control) {
    const IfrOp op = control.opcode;
    if (control.kind == CONTROL_KIND_SUBMENU) {
      const auto ref = op.As<EFI_IFR_REF4>();
      control.targetPage = parents_.PageNumberOfFormId(ref.FormId);
      control.targetQuestionId = ref.QuestionId;
    } else {
      control.variable = stores_.FindQuestionVariableIndex(op, page_->formId);
    }
    if (page_->Has(PAGE_FLAG_STANDARD_MAP) &&
        (IfrFindInScope(op, EFI_IFR_MAP_OP) || IfrFindInScope(op, EFI_IFR_READ_OP) ||
         IfrFindInScope(op, EFI_IFR_WRITE_OP))) {
      control.flags |= CONTROL_FLAG_HAS_EXPRESSIONS;
    }
    // One pass for each kind of rule that is present, and each pass records both kinds.
    for (uint8_t rule : {EFI_IFR_INCONSISTENT_IF_OP, EFI_IFR_NO_SUBMIT_IF_OP}) {
      if (IfrFindInScope(op, rule)) AddValidationRecords(op);
    }
  }

  // Conditions around the question do not reach its rules.
  void AddValidationRecords(IfrOp question) {
    ConditionTracker inner;
    for (IfrOp op : question.Scope()) {
      inner.Visit(op);
      if (op.Code() == EFI_IFR_INCONSISTENT_IF_OP || op.Code() == EFI_IFR_NO_SUBMIT_IF_OP) {
        AddControl(*ControlKindOf(op), inner.Outermost());
      }
    }
  }

  EFI_HII_HANDLE handle_;
  IfrOp formSet_;
  FormSetIdentity identity_;
  PageParentTable parents_;
  VariableStores stores_;
  ConditionTracker conditions_;
  EFI_STATUS result_ = EFI_SUCCESS;

  // The form being parsed.
  PageRecord* page_ = nullptr;
  IfrOp formEnd_;
  IfrOp skipTo_;
  bool locked_ = false;
};

}  // namespace

EFI_STATUS ParseFormSet(const FormSetRecord& record) {
  for (IfrOp op = record.package->FormSet(); op; op = op.NextSibling()) {
    if (op.Code() != EFI_IFR_FORM_SET_OP) continue;
    const auto firstClass = op.As<EFI_GUID>(sizeof(EFI_IFR_FORM_SET));
    if (firstClass != EFI_HII_PLATFORM_SETUP_FORMSET_GUID && firstClass != kDriverHealthFormSet) return EFI_ABORTED;
    RETURN_IF_ERROR(FormSetParser(record.handle, op).Parse());
  }
  return EFI_SUCCESS;
}

#include "engine/setup/merged_data.h"
#include "engine/strings/hii_strings.h"

namespace {

// A REF grows field by field; its length says which kind it is.
constexpr size_t kRefByValueSize = offsetof(EFI_IFR_REF4, FormId);
constexpr size_t kRefWithFormSetSize = offsetof(EFI_IFR_REF4, DevicePath);

std::optional<uint16_t> FindPageByDevicePath(EFI_HII_HANDLE handle, uint16_t token) {
  const std::u16string path = LoadHiiString(handle, token);
  if (path.empty()) return std::nullopt;
  for (const PageRecord& page : PageList) {
    if (page.IsLive() && GetHiiHandleDevicePathText(page.handle) == path) return page.number;
  }
  return std::nullopt;
}

bool IsSelfOrAncestor(uint16_t candidate, uint16_t page) {
  for (size_t steps = 0; page != kRootPage && page < PageList.size() && steps < PageList.size(); ++steps) {
    if (page == candidate) return true;
    page = PageList[page].parent;
  }
  return false;
}

void ResolveRefByValue(ControlRecord& control) {
  if (control.standardDefault.size() != sizeof(EFI_HII_REF)) return;
  const auto value = ReadPadded<EFI_HII_REF>(control.standardDefault);
  const auto target = value.DevicePath ? FindPageByDevicePath(control.handle, value.DevicePath)
                                       : FindPageByFormId(value.FormSetGuid, value.FormId, control.handle);
  const bool found = target && FindPageControlByQuestionId(*target, value.QuestionId);
  control.targetPage = found ? *target : control.page;
  control.targetQuestionId = found ? value.QuestionId : control.prompt;
}

void ResolveCrossFormSetRef(const PageRecord& page, ControlRecord& control) {
  const size_t length = control.opcode.Length();
  if (length <= kRefByValueSize) return ResolveRefByValue(control);

  const auto ref = control.opcode.As<EFI_IFR_REF4>();
  control.targetQuestionId = ref.QuestionId;
  std::optional<uint16_t> target;
  if (length >= kRefWithFormSetSize && ref.FormSetId != EFI_GUID{}) {
    target = FindPageByFormId(ref.FormSetId, ref.FormId, control.handle);
    if (target && !IsSelfOrAncestor(*target, page.number)) PageList[*target].parent = page.number;
  }
  if (length >= sizeof ref) {
    target = FindPageByDevicePath(control.handle, ref.DevicePath).value_or(page.number);
  } else if (!target) {
    target = FindPageByFormId(page.FormSetGuid(), ref.FormId, control.handle);
  }
  if (target) control.targetPage = *target;
}

}  // namespace

void ResolveCrossFormSetRefs() {
  for (const PageRecord& page : PageList) {
    if (!page.IsLive()) continue;
    for (ControlRecord* control : page.controls) {
      if (control->opcode.Code() == EFI_IFR_REF_OP) ResolveCrossFormSetRef(page, *control);
    }
  }
}

#include "engine/ifr/forms_package.h"

#include <algorithm>
#include <cstring>

#include "engine/ifr/accessors.h"
#include "engine/strings/hii_protocols.h"

namespace {

std::span<const uint8_t> FindFormsPackage(std::span<const uint8_t> list) {
  if (list.size() <= sizeof(EFI_HII_PACKAGE_LIST_HEADER)) return {};
  auto rest = list.subspan(sizeof(EFI_HII_PACKAGE_LIST_HEADER));
  EFI_HII_PACKAGE_HEADER header;
  while (rest.size() >= sizeof header) {
    std::memcpy(&header, rest.data(), sizeof header);
    const size_t length = header.Length;
    if (header.Type == EFI_HII_PACKAGE_END || length < sizeof header || length > rest.size()) break;
    if (header.Type == EFI_HII_PACKAGE_FORMS) return rest.first(length);
    rest = rest.subspan(length);
  }
  return {};
}

}  // namespace

std::optional<FormsPackage> FormsPackage::FromPackageList(std::span<const uint8_t> list) {
  const auto bytes = FindFormsPackage(list);
  FormsPackage package;
  package.bytes_.assign(bytes.begin(), bytes.end());
  if (package.FormSet().Code() != EFI_IFR_FORM_SET_OP) return std::nullopt;

  size_t covered = sizeof(EFI_HII_PACKAGE_HEADER);
  size_t depth = 0;
  for (IfrOp op = package.FormSet(); op; op = op.Next()) {
    covered += op.Length();
    if (op.OpensScope()) ++depth;
    if (op.Code() == EFI_IFR_END_OP && depth > 0) --depth;
    if (IfrIsForm(op)) package.formIds_.push_back(uint16_t{op.As<EFI_IFR_FORM>().FormId});
  }
  if (covered != bytes.size() || depth != 0) return std::nullopt;
  return package;
}

IfrOp FormsPackage::At(size_t offset) const {
  if (offset < sizeof(EFI_HII_PACKAGE_HEADER) || offset >= bytes_.size()) return {};
  return IfrOp(std::span(bytes_).subspan(offset));
}

bool FormsPackage::HasForm(uint16_t formId) const { return std::ranges::find(formIds_, formId) != formIds_.end(); }

std::vector<EFI_HII_HANDLE> ListHiiHandles() {
  if (EFI_ERROR(LocateHiiProtocols())) return {};
  std::vector<EFI_HII_HANDLE> handles(1);
  size_t size = 0;
  const auto list = [&] {
    return HiiDatabase->ListPackageLists(HiiDatabase, EFI_HII_PACKAGE_TYPE_ALL, nullptr, &size, handles.data());
  };
  if (list() != EFI_BUFFER_TOO_SMALL) return {};
  handles.resize(size / sizeof(EFI_HII_HANDLE));
  if (EFI_ERROR(list())) return {};
  return handles;
}

std::optional<FormsPackage> ExportFormsPackage(EFI_HII_HANDLE handle) {
  // The database takes a null handle to mean all of them.
  if (!handle || EFI_ERROR(LocateHiiProtocols())) return std::nullopt;
  std::vector<uint8_t> list(sizeof(EFI_HII_PACKAGE_LIST_HEADER));
  size_t size = 0;
  const auto fetch = [&] {
    return HiiDatabase->ExportPackageLists(HiiDatabase, handle, &size,
                                           reinterpret_cast<EFI_HII_PACKAGE_LIST_HEADER*>(list.data()));
  };
  if (fetch() != EFI_BUFFER_TOO_SMALL) return std::nullopt;
  list.resize(size);
  if (EFI_ERROR(fetch())) return std::nullopt;
  return FormsPackage::FromPackageList(list);
}

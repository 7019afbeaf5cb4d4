// Forms packages as the HII database hands them out, checked once before anybody walks them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/ifr/ifr_op.h"
#include "platform/uefi/hii.h"

class FormsPackage {
 public:
  // Takes the first forms package of a package list. It must begin with a FORM_SET, consist of whole opcodes and close
  // every scope that it opens.
  static std::optional<FormsPackage> FromPackageList(std::span<const uint8_t> list);

  // Offsets and the size count the package header.
  size_t Size() const { return bytes_.size(); }
  IfrOp At(size_t offset) const;
  IfrOp FormSet() const { return At(sizeof(EFI_HII_PACKAGE_HEADER)); }
  bool HasForm(uint16_t formId) const;

 private:
  std::vector<uint8_t> bytes_;
  std::vector<uint16_t> formIds_;
};

std::vector<EFI_HII_HANDLE> ListHiiHandles();
std::optional<FormsPackage> ExportFormsPackage(EFI_HII_HANDLE handle);

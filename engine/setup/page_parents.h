// Numbers the forms of a form set and finds their parents before their controls are parsed, so that a REF can name a
// form that comes later.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ifr/ifr_op.h"

class PageParentTable {
 public:
  struct Entry {
    uint16_t formId = 0;
    uint16_t page = 0;
    uint16_t parent = 0;
  };

  // A form takes the slot of a just removed page with its id, else the next new one.
  explicit PageParentTable(IfrOp formSet);

  // One entry for each FORM and FORM_MAP, in order.
  const std::vector<Entry>& Forms() const { return forms_; }
  // 0 for a form that the form set lacks.
  uint16_t PageNumberOfFormId(uint16_t formId) const;

 private:
  void NumberForms(IfrOp formSet);
  void FollowRefs(IfrOp formSet);
  void BreakCycles();

  std::vector<Entry> forms_;
};

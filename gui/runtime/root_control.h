// The top of the element tree. Its own element is the content root, under which all pages lie; the tooltip and the
// pointer's cursor are that element's siblings.
#pragma once

#include <vector>

#include "gui/runtime/control.h"
#include "gui/runtime/element.h"

class CTooltip;

class CRootControl final : public CControl {
 public:
  // Makes the roots for one visit to the graphical setup, and hands them to the compositor and the input dispatcher.
  void BuildRoots(int32_t width, int32_t height);
  // Destroys every element and control. No GUI code may be among the callers.
  void DestroyRoots();

  CElement* GetScreenElement() const { return screenElement_; }
  CTooltip* GetTooltip() const;

  // Keeps an element that has no parent until DestroyRoots.
  void KeepOrphan(CElement* element) { orphans_.emplace_back(element); }

 private:
  Ref<CElement> screenElement_;
  Weak<CControl> tooltip_;
  std::vector<Ref<CElement>> orphans_;
};

CRootControl& GetRootControl();

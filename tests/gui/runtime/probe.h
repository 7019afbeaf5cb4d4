// A control that writes down what happens to it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/runtime/element.h"
#include "tests/support/gui_fixture.h"

// Each handler turns its call into a short text for Note, which appends it, with the probe's name
// in front, to a log held by reference. Probes made by one ProbeFixture share its log, so the
// order of the entries is the order of events across controls. A test provokes events and compares
// what TakeLog returns with the expected strings.
class Probe : public CControl {
 public:
  using Log = std::vector<std::string>;

  Probe(CElement* parent, std::string name, Log& log) : CControl(parent), name_(std::move(name)), log_(log) {}
  // Writes to the log directly and not through Note, so a reaction does not run for a destruction.
  ~Probe() override { log_.push_back(name_ + " destroyed"); }

  void OnButtonDown(const PointerEvent&) override { Note("down"); }
  void OnButtonUp(const PointerEvent&) override { Note("up"); }
  void OnButtonUpElsewhere(const PointerEvent&) override { Note("up elsewhere"); }
  void OnClick(const PointerEvent& e) override { Note("click " + std::to_string(e.x) + "," + std::to_string(e.y)); }
  void OnDrag(const PointerEvent&) override { Note("drag"); }
  void OnPointerEnter(const PointerEvent&) override { Note("enter"); }
  void OnPointerLeave(const PointerEvent&) override { Note("leave"); }
  void OnFocus() override { Note("focus"); }
  void OnBlur() override { Note("blur"); }
  bool HandleKey(BROWSER_ACTION action) override {
    Note("key " + std::to_string(action));
    // The key is logged whether or not the probe claims it.
    return usesKeys;
  }

  std::function<void(const std::string& event)> reaction;
  bool usesKeys = false;

 private:
  void Note(const std::string& event) {
    // The reaction runs before the entry is added, so anything it causes on other probes is logged
    // ahead of this event.
    if (reaction) reaction(event);
    log_.push_back(name_ + " " + event);
  }

  std::string name_;
  Log& log_;
};

// The log comes first, to outlive the GUI.
struct ProbeLog {
  Probe::Log log_;
};

class ProbeFixture : protected ProbeLog, public GuiFixture {
 protected:
  // It takes the pointer and the focus.
  Probe* AddProbe(CElement* parent, const std::string& name, gfx::Rect area = {}) {
    Probe* probe = CreateControl<Probe>(parent, name, log_);
    CElement* element = probe->GetElement();
    Place(element, area);
    element->SetPointerTarget(true);
    element->SetFocusable(true);
    element->SetEnabled(true);
    GetApplication().AddFocusable(element, true);
    return probe;
  }

  // Leaves the log empty, so the next call returns only what came after this one.
  Probe::Log TakeLog() { return std::exchange(log_, {}); }
};

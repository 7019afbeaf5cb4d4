// The root of the text-mode classes, and the tables through which drawing and input can be redirected at run time.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <utility>

#include "platform/uefi/types.h"
#include "textui/input/text_action.h"

enum CONTROL_EVENT : uint32_t {
  CONTROL_EVENT_NONE = 0,
  CONTROL_EVENT_SUBMENU = 1,
  CONTROL_EVENT_VALUE = 2,
  CONTROL_EVENT_CHOICE = 3,
  CONTROL_EVENT_PASSWORD = 7,
  CONTROL_EVENT_PAGE_TAB = 8,
};

// What an object reports to its owner. It is valid only during the callback.
struct ControlCallbackRecord {
  CONTROL_EVENT kind = CONTROL_EVENT_NONE;
  uint16_t page = 0;      // of a submenu or a tab
  uint16_t choice = 0;    // a button or a menu entry
  uint32_t variable = 0;  // of a value or a password, with the next two
  size_t offset = 0;
  std::span<const uint8_t> value;  // the whole storage width; a text is padded with zeros
};

class TextObject {
 public:
  // Without a record, the user has cancelled.
  using Callback = std::function<void(TextObject& sender, const ControlCallbackRecord* record)>;

  TextObject() = default;
  virtual ~TextObject() = default;
  TextObject(const TextObject&) = delete;
  TextObject& operator=(const TextObject&) = delete;

  virtual EFI_STATUS Draw() { return EFI_SUCCESS; }
  // EFI_SUCCESS when the object has used the action.
  virtual EFI_STATUS HandleAction(TEXT_ACTION& action) { return EFI_UNSUPPORTED; }

  virtual EFI_STATUS SetCallback(Callback callback) {
    callback_ = std::move(callback);
    return EFI_SUCCESS;
  }

 protected:
  bool HasCallback() const { return callback_ != nullptr; }

  // Calls a copy, because the callback may replace itself or destroy the object.
  void Report(const ControlCallbackRecord* record) {
    if (const Callback callback = callback_) callback(*this, record);
  }
  void Report(const ControlCallbackRecord& record) { Report(&record); }

 private:
  Callback callback_;
};

// The writable slots of a class.
template <typename Class>
struct ControlMethods {
  EFI_STATUS (*draw)(Class& object) = [](Class& object) { return object.OnDraw(); };
  EFI_STATUS(*handleAction)
  (Class& object, TEXT_ACTION& action) = [](Class& object, TEXT_ACTION& action) { return object.OnAction(action); };
};

template <typename Class>
inline ControlMethods<Class> MethodsOf;

// Gives a class its table. The class puts its behaviour into OnDraw and OnAction, or inherits its parent's:
//
//   class DateControl : public TextClass<DateControl, TextControlBase> { public: EFI_STATUS OnDraw(); };
//   MethodsOf<DateControl>.draw = ReturnUnsupported;
//
// A replaced slot takes effect at once, for every object of the class and of the classes that inherit the slot.
template <typename Class, typename Parent>
class TextClass : public Parent {
 public:
  using Parent::Parent;

  EFI_STATUS Draw() override { return MethodsOf<Class>.draw(static_cast<Class&>(*this)); }
  EFI_STATUS HandleAction(TEXT_ACTION& action) override {
    return MethodsOf<Class>.handleAction(static_cast<Class&>(*this), action);
  }

  EFI_STATUS OnDraw() { return Parent::Draw(); }
  EFI_STATUS OnAction(TEXT_ACTION& action) { return Parent::HandleAction(action); }
};

// Fits any slot.
inline constexpr auto ReturnUnsupported = [](auto&...) -> EFI_STATUS { return EFI_UNSUPPORTED; };

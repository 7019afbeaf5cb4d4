// Builds forms packages and the drivers that publish them, for tests that need forms of their own.
//
//   Ifr forms;
//   forms.FormSet(kGuid, 1).VarStore(1, kGuid, "Data", 4).Form(1, 1);
//   forms.Checkbox({.prompt = 2, .id = 1, .store = 1, .offset = 0}).End().End().End();
//   FormDriver driver(forms, {u"Title", u"Toggle"});
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/byte_writer.h"
#include "platform/base/bytes.h"
#include "platform/base/device_path.h"
#include "platform/base/protocol.h"
#include "platform/uefi/hii.h"

namespace test {

struct Question {
  EFI_STRING_ID prompt = 0;
  EFI_QUESTION_ID id = 0;
  EFI_VARSTORE_ID store = 0;
  uint16_t offset = 0;
  uint8_t flags = 0;  // EFI_IFR_FLAG_...
};

// A run of opcodes. Each method appends one; those that open a scope need an End().
class Ifr {
 public:
  template <typename Opcode>
  Ifr& Op(uint8_t code, Opcode opcode, bool scope = false, ByteView tail = {}) {
    opcode.Header.OpCode = code;
    opcode.Header.Length = static_cast<uint8_t>(sizeof opcode + tail.size());
    opcode.Header.Scope = scope;
    Append(bytes, BytesOf(opcode));
    Append(bytes, tail);
    return *this;
  }
  // An opcode of any length, even a wrong one.
  Ifr& Raw(uint8_t code, ByteView body = {}, bool scope = false) {
    bytes.push_back(code);
    bytes.push_back(static_cast<uint8_t>((body.size() + 2) | (scope ? 0x80 : 0)));
    Append(bytes, body);
    return *this;
  }
  Ifr& Then(const Ifr& more) {
    Append(bytes, more.bytes);
    return *this;
  }
  Ifr& End() { return Raw(EFI_IFR_END_OP); }

  Ifr& FormSet(const EFI_GUID& guid, EFI_STRING_ID title, EFI_STRING_ID help = 0) {
    return Op(EFI_IFR_FORM_SET_OP, EFI_IFR_FORM_SET{{}, guid, title, help, 1}, true,
              BytesOf(EFI_HII_PLATFORM_SETUP_FORMSET_GUID));
  }
  Ifr& Form(EFI_FORM_ID id, EFI_STRING_ID title) { return Op(EFI_IFR_FORM_OP, EFI_IFR_FORM{{}, id, title}, true); }
  Ifr& VarStore(EFI_VARSTORE_ID id, const EFI_GUID& guid, std::string_view name, uint16_t size) {
    Bytes tail(name.begin(), name.end());
    tail.push_back(0);
    return Op(EFI_IFR_VARSTORE_OP, EFI_IFR_VARSTORE{{}, guid, id, size}, false, tail);
  }
  Ifr& VarStoreEfi(EFI_VARSTORE_ID id, const EFI_GUID& guid, std::string_view name, uint16_t size,
                   uint32_t attributes) {
    Bytes tail(name.begin(), name.end());
    tail.push_back(0);
    return Op(EFI_IFR_VARSTORE_EFI_OP, EFI_IFR_VARSTORE_EFI{{}, id, guid, attributes, size}, false, tail);
  }
  Ifr& Checkbox(const Question& q, uint8_t flags = 0, bool scope = false) {
    return Op(EFI_IFR_CHECKBOX_OP, EFI_IFR_CHECKBOX{{}, Header(q), flags}, scope);
  }
  // A DATE that the clock keeps.
  Ifr& Date(const Question& q) { return Op(EFI_IFR_DATE_OP, EFI_IFR_DATE{{}, Header(q), QF_DATE_STORAGE_TIME}); }
  // A NUMERIC of one or two bytes.
  Ifr& Numeric(const Question& q, uint16_t minimum, uint16_t maximum, size_t width = 1, bool scope = false) {
    EFI_IFR_NUMERIC numeric{{}, Header(q), width == 1 ? EFI_IFR_NUMERIC_SIZE_1 : EFI_IFR_NUMERIC_SIZE_2};
    if (width == 1) {
      numeric.data.u8 = {static_cast<uint8_t>(minimum), static_cast<uint8_t>(maximum), 1};
    } else {
      numeric.data.u16 = {minimum, maximum, 1};
    }
    return Op(EFI_IFR_NUMERIC_OP, numeric, scope, {});
  }
  // A STRING of up to `maximum` characters.
  Ifr& String(const Question& q, uint8_t minimum, uint8_t maximum) {
    return Op(EFI_IFR_STRING_OP, EFI_IFR_STRING{{}, Header(q), minimum, maximum, 0});
  }
  // An ordered list of 16-bit values, with its options and its END.
  Ifr& OrderedList(const Question& q, std::initializer_list<uint16_t> values, EFI_STRING_ID optionText) {
    Op(EFI_IFR_ORDERED_LIST_OP, EFI_IFR_ORDERED_LIST{{}, Header(q), static_cast<uint8_t>(values.size()), 0}, true);
    for (uint16_t value : values) {
      EFI_IFR_ONE_OF_OPTION option{{}, optionText, 0, EFI_IFR_TYPE_NUM_SIZE_16};
      option.Value.u16 = value;
      Op(EFI_IFR_ONE_OF_OPTION_OP, option);
    }
    return End();
  }
  Ifr& Text(EFI_STRING_ID prompt) { return Op(EFI_IFR_TEXT_OP, EFI_IFR_TEXT{{}, {prompt, 0}, 0}); }
  Ifr& Ref(EFI_FORM_ID form, EFI_STRING_ID prompt, EFI_QUESTION_ID id = 0, uint8_t flags = 0) {
    return Op(EFI_IFR_REF_OP, EFI_IFR_REF{{}, Header({.prompt = prompt, .id = id, .flags = flags}), form});
  }
  // A REF into a form of any form set, without a device path.
  Ifr& RefToFormSet(const EFI_GUID& formSet, EFI_FORM_ID form, EFI_STRING_ID prompt, EFI_QUESTION_ID id) {
    const EFI_IFR_REF4 ref{{}, Header({.prompt = prompt, .id = id}), form, 0, formSet, 0};
    return Raw(EFI_IFR_REF_OP, BytesOf(ref).subspan(sizeof(EFI_IFR_OP_HEADER), offsetof(EFI_IFR_REF4, DevicePath) - 2));
  }
  Ifr& Default(uint16_t defaultId, uint8_t value) {
    EFI_IFR_DEFAULT fields{{}, defaultId, EFI_IFR_TYPE_NUM_SIZE_8};
    fields.Value.u8 = value;
    return Op(EFI_IFR_DEFAULT_OP, fields);
  }
  Ifr& SuppressIf() { return Raw(EFI_IFR_SUPPRESS_IF_OP, {}, true); }
  Ifr& GrayOutIf() { return Raw(EFI_IFR_GRAY_OUT_IF_OP, {}, true); }
  Ifr& NoSubmitIf(EFI_STRING_ID error) { return Op(EFI_IFR_NO_SUBMIT_IF_OP, EFI_IFR_NO_SUBMIT_IF{{}, error}, true); }
  Ifr& Bool(bool value) { return Raw(value ? EFI_IFR_TRUE_OP : EFI_IFR_FALSE_OP); }
  Ifr& EqIdVal(EFI_QUESTION_ID question, uint16_t value) {
    return Op(EFI_IFR_EQ_ID_VAL_OP, EFI_IFR_EQ_ID_VAL{{}, question, value});
  }

  Bytes bytes;

 private:
  static EFI_IFR_QUESTION_HEADER Header(const Question& q) { return {{q.prompt, 0}, q.id, q.store, q.offset, q.flags}; }
};

// A package list of the forms and an English string package whose token k holds strings[k - 1].
inline Bytes MakePackageList(const EFI_GUID& guid, ByteView forms, const std::vector<std::u16string>& strings) {
  ByteWriter stringBlocks;
  for (const std::u16string& text : strings) {
    stringBlocks.U8(EFI_HII_SIBT_STRING_UCS2);
    for (char16_t character : text) stringBlocks.U16(character);
    stringBlocks.U16(0);
  }
  stringBlocks.U8(EFI_HII_SIBT_END);
  constexpr char kLanguage[] = "en-US";
  const size_t stringHeader = sizeof(EFI_HII_STRING_PACKAGE_HDR) + sizeof kLanguage;
  EFI_HII_STRING_PACKAGE_HDR header{};
  header.Header = {static_cast<uint32_t>(stringHeader + stringBlocks.View().size()), EFI_HII_PACKAGE_STRINGS};
  header.HdrSize = static_cast<uint32_t>(stringHeader);
  header.StringInfoOffset = static_cast<uint32_t>(stringHeader);

  ByteWriter packages;
  packages.Write(header).Bytes(ViewBytes(kLanguage, sizeof kLanguage)).Bytes(stringBlocks.View());
  packages.Write(EFI_HII_PACKAGE_HEADER{static_cast<uint32_t>(forms.size() + 4), EFI_HII_PACKAGE_FORMS}).Bytes(forms);
  packages.Write(EFI_HII_PACKAGE_HEADER{4, EFI_HII_PACKAGE_END});
  const Bytes body = packages.Take();
  return ByteWriter()
      .Write(EFI_HII_PACKAGE_LIST_HEADER{guid, static_cast<uint32_t>(body.size() + 20)})
      .Bytes(body)
      .Take();
}

// `count` checkboxes on forms of 50 from `firstForm` on, each form with a store of its own and a link to the next.
// `prompt` gives the string of each question, by its position.
Ifr ManyQuestions(
    size_t count, const EFI_GUID& formSet, EFI_FORM_ID firstForm = 1,
    EFI_STRING_ID (*prompt)(size_t question) = [](size_t) -> EFI_STRING_ID { return 2; });

// A driver with a device path and Config Access, whose package list holds the forms. Its buffer stores keep their
// values in `stores`, by name.
class FormDriver {
 public:
  using Callback = std::function<EFI_STATUS(EFI_BROWSER_ACTION action, EFI_QUESTION_ID question, uint8_t type,
                                            EFI_IFR_TYPE_VALUE* value, EFI_BROWSER_ACTION_REQUEST* request)>;

  FormDriver(const Ifr& forms, const std::vector<std::u16string>& strings, const EFI_GUID& name);
  ~FormDriver();
  FormDriver(const FormDriver&) = delete;

  // Replaces the forms, as a driver that changes its pages does.
  void Update(const Ifr& forms, const std::vector<std::u16string>& strings);
  void Remove();

  EFI_HANDLE Handle() const { return handle_; }
  EFI_HII_HANDLE HiiHandle() const { return hiiHandle_; }

  Callback callback;
  std::vector<std::pair<std::u16string, Bytes>> stores;
  // Every configuration string that RouteConfig was given.
  std::vector<std::u16string> routed;

 private:
  struct Access : EFI_HII_CONFIG_ACCESS_PROTOCOL {
    FormDriver* owner;
  };
  static FormDriver& Of(const EFI_HII_CONFIG_ACCESS_PROTOCOL* self) { return *static_cast<const Access*>(self)->owner; }
  Bytes* Store(std::u16string_view config);

  EFI_GUID guid_;
  Bytes path_;
  Access access_{};
  EFI_HANDLE handle_ = nullptr;
  EFI_HII_HANDLE hiiHandle_ = nullptr;
};

}  // namespace test

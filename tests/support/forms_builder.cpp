#include "tests/support/forms_builder.h"

#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/uefi/services.h"

namespace test {
namespace {

EFI_HII_DATABASE_PROTOCOL* Database() { return LocateProtocol<EFI_HII_DATABASE_PROTOCOL>(); }
EFI_HII_CONFIG_ROUTING_PROTOCOL* Routing() { return LocateProtocol<EFI_HII_CONFIG_ROUTING_PROTOCOL>(); }

}  // namespace

FormDriver::FormDriver(const Ifr& forms, const std::vector<std::u16string>& strings, const EFI_GUID& name)
    : guid_(name), path_(AddDevicePathNode({}, MakeNode(VENDOR_DEVICE_PATH{{}, name}))) {
  access_.owner = this;
  access_.ExtractConfig = [](EFI_HII_CONFIG_ACCESS_PROTOCOL::Self self, const char16_t* request,
                             const char16_t** progress, char16_t** results) -> EFI_STATUS {
    *progress = request;
    // A request for everything the driver holds is not answered.
    if (!request) return EFI_NOT_FOUND;
    Bytes* store = Of(self).Store(request);
    if (!store) return EFI_NOT_FOUND;
    return Routing()->BlockToConfig(Routing(), request, store->data(), store->size(), results, progress);
  };
  access_.RouteConfig = [](EFI_HII_CONFIG_ACCESS_PROTOCOL::Self self, const char16_t* config,
                           const char16_t** progress) -> EFI_STATUS {
    *progress = config;
    FormDriver& driver = Of(self);
    Bytes* store = driver.Store(config);
    if (!store) return EFI_NOT_FOUND;
    driver.routed.emplace_back(config);
    size_t size = store->size();
    return Routing()->ConfigToBlock(Routing(), config, store->data(), &size, progress);
  };
  access_.Callback = [](EFI_HII_CONFIG_ACCESS_PROTOCOL::Self self, EFI_BROWSER_ACTION action, EFI_QUESTION_ID question,
                        uint8_t type, EFI_IFR_TYPE_VALUE* value, EFI_BROWSER_ACTION_REQUEST* request) -> EFI_STATUS {
    FormDriver& driver = Of(self);
    return driver.callback ? driver.callback(action, question, type, value, request) : EFI_UNSUPPORTED;
  };
  InstallProtocol(handle_, AsDevicePath(path_));
  InstallProtocol(handle_, static_cast<const EFI_HII_CONFIG_ACCESS_PROTOCOL*>(&access_));
  const Bytes list = MakePackageList(guid_, forms.bytes, strings);
  Database()->NewPackageList(Database(), reinterpret_cast<const EFI_HII_PACKAGE_LIST_HEADER*>(list.data()), handle_,
                             &hiiHandle_);
}

// The handle goes with the driver, or its device path would outlive the bytes that it points at.
FormDriver::~FormDriver() {
  Remove();
  UninstallProtocol(handle_, static_cast<const EFI_HII_CONFIG_ACCESS_PROTOCOL*>(&access_));
  UninstallProtocol(handle_, AsDevicePath(path_));
}

void FormDriver::Update(const Ifr& forms, const std::vector<std::u16string>& strings) {
  const Bytes list = MakePackageList(guid_, forms.bytes, strings);
  Database()->UpdatePackageList(Database(), hiiHandle_,
                                reinterpret_cast<const EFI_HII_PACKAGE_LIST_HEADER*>(list.data()));
}

void FormDriver::Remove() {
  if (hiiHandle_) Database()->RemovePackageList(Database(), std::exchange(hiiHandle_, nullptr));
}

Bytes* FormDriver::Store(std::u16string_view config) {
  for (auto& [name, value] : stores) {
    std::u16string field = u"name=";
    for (char16_t character : name) field += Format(u"%04x", character);
    if (ToAsciiLower(std::u16string(config)).find(field + u"&") != std::u16string::npos) return &value;
  }
  return nullptr;
}

Ifr ManyQuestions(size_t count, const EFI_GUID& formSet, EFI_FORM_ID firstForm, EFI_STRING_ID (*prompt)(size_t)) {
  constexpr size_t kPerForm = 50;
  Ifr forms;
  forms.FormSet(formSet, 1);
  const size_t formCount = (count + kPerForm - 1) / kPerForm;
  for (size_t form = 0; form < formCount; ++form) {
    forms.VarStore(static_cast<EFI_VARSTORE_ID>(form + 1), formSet, "Data", kPerForm);
  }
  for (size_t form = 0; form < formCount; ++form) {
    const auto id = static_cast<EFI_FORM_ID>(firstForm + form);
    forms.Form(id, 1);
    if (form + 1 < formCount) forms.Ref(static_cast<EFI_FORM_ID>(id + 1), 2);
    for (size_t k = 0; k < kPerForm && form * kPerForm + k < count; ++k) {
      const size_t question = form * kPerForm + k;
      forms
          .Checkbox({.prompt = prompt(question),
                     .id = static_cast<EFI_QUESTION_ID>(question + 1),
                     .store = static_cast<EFI_VARSTORE_ID>(form + 1),
                     .offset = static_cast<uint16_t>(k)},
                    0, true)
          .Default(EFI_HII_DEFAULT_CLASS_STANDARD, k % 2)
          .End();
    }
    forms.End();
  }
  return forms.End();
}

}  // namespace test

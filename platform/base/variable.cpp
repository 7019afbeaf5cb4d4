#include "platform/base/variable.h"

#include "platform/base/pool.h"

EFI_STATUS ReadVariable(const VariableId& id, Bytes& data, uint32_t* attributes) {
  return FetchSized(
      data, [&](size_t* size, void* buffer) { return gRT->GetVariable(id.name, &id.guid, attributes, size, buffer); });
}

std::optional<Bytes> ReadVariable(const VariableId& id, uint32_t* attributes) {
  Bytes data;
  if (EFI_ERROR(ReadVariable(id, data, attributes))) return std::nullopt;
  return data;
}

EFI_STATUS WriteVariable(const VariableId& id, uint32_t attributes, ByteView data) {
  return gRT->SetVariable(id.name, &id.guid, attributes, data.size(), data.data());
}

EFI_STATUS DeleteVariable(const VariableId& id) { return WriteVariable(id, 0, {}); }

std::vector<ListedVariable> ListVariables() {
  constexpr size_t kUsualNameLength = 64;
  std::vector<ListedVariable> variables;
  std::vector<char16_t> name(kUsualNameLength);
  EFI_GUID guid{};
  while (true) {
    const size_t capacity = name.size() * sizeof(char16_t);
    size_t size = capacity;
    const EFI_STATUS status = gRT->GetNextVariableName(&size, name.data(), &guid);
    if (status == EFI_BUFFER_TOO_SMALL && size > capacity) {
      name.resize(size / sizeof(char16_t) + 1);
      continue;
    }
    if (EFI_ERROR(status)) return variables;
    variables.push_back({name.data(), guid});
  }
}

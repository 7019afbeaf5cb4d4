/*
 * Simulates the HII database and string protocols over one shared set of package lists. A driver's
 * package list is split into packages that are stored as bytes, and string packages are also
 * parsed into tables indexed by token. AddPackages and RemovePackages change the stored packages
 * and tell matching listeners about each one. The string functions work on the parsed tables
 * alone, while export writes the stored bytes. InstallHiiDatabase publishes both protocols, and
 * PackageLists gives other code the same lists directly.
 */
#include "tests/firmware/hii_database.h"

#include "platform/base/byte_reader.h"
#include "platform/base/byte_writer.h"
#include "platform/base/device_path.h"
#include "platform/base/protocol.h"
#include "platform/base/text.h"
#include "tests/firmware/firmware.h"
#include "tests/firmware/services.h"

namespace sim {
namespace {

struct Listener {
  uint8_t packageType;
  EFI_HII_DATABASE_NOTIFY_TYPE type;
  EFI_HII_DATABASE_NOTIFY notify;
};

// Addresses of elements are held outside both containers: FindList returns a pointer to a list,
// and a listener's address is its registration handle. A std::list keeps them valid while other
// elements come and go; a vector would not.
struct Database {
  std::list<PackageList> lists;
  std::list<Listener> listeners;
  // Goes up by one with each new list and never down, so the handle of a removed list does not
  // come back for another.
  uintptr_t nextHandle = 0x11100000;
};

Database& State() { return Immortal<Database>(); }

uint8_t TypeOf(ByteView package) { return ReadPadded<EFI_HII_PACKAGE_HEADER>(package).Type; }

PackageList* FindList(EFI_HII_HANDLE handle) {
  const auto found = std::ranges::find(State().lists, handle, &PackageList::handle);
  return found == State().lists.end() ? nullptr : &*found;
}

void Notify(const PackageList& list, const Bytes& package, EFI_HII_DATABASE_NOTIFY_TYPE type) {
  // Walks a copy, so a callback may register or unregister listeners without breaking the loop. A
  // listener that is unregistered during the loop can still be called from the copy.
  for (const Listener& listener : std::list(State().listeners)) {
    if (listener.type != type || listener.packageType != TypeOf(package)) continue;
    listener.notify(listener.packageType, nullptr, reinterpret_cast<const EFI_HII_PACKAGE_HEADER*>(package.data()),
                    list.handle, type);
  }
}

// The end package only stops the loop and is not returned; ExportPackageLists writes a fresh one.
std::vector<Bytes> SplitPackages(const EFI_HII_PACKAGE_LIST_HEADER* list) {
  std::vector<Bytes> packages;
  ByteReader reader(ViewBytes(list, list->PackageLength));
  reader.Skip(sizeof *list);
  while (true) {
    const auto header = reader.Read<EFI_HII_PACKAGE_HEADER>();
    // Length counts the 4-byte header too, so a Length of 24 means a body of 20 bytes. A Length
    // below 4 wraps round to a huge count that no list can supply.
    const ByteView body = reader.Bytes(header.Length - sizeof header);
    // Comes before the type is looked at, so that a failed read is not taken for a package.
    if (!reader.Ok()) Violation("a package list is malformed or has no end package");
    if (header.Type == EFI_HII_PACKAGE_END) return packages;
    packages.push_back(ByteWriter().Write(header).Bytes(body).Take());
  }
}

StringTable ParseStringPackage(ByteView package) {
  ByteReader reader(package);
  const auto header = reader.Read<EFI_HII_STRING_PACKAGE_HDR>();
  // Token 0 is not a valid string token, so its slot starts as a gap and the first string lands at
  // index 1. For the blocks "A", SKIP1 with 2, "B", the tokens are 1 for "A", gaps at 2 and 3, and
  // 4 for "B".
  StringTable table{reader.AsciiString(), {std::nullopt}};
  auto& texts = table.texts;
  reader.Seek(header.StringInfoOffset);
  while (const uint8_t block = reader.U8()) {
    switch (block) {
      case EFI_HII_SIBT_STRING_UCS2: texts.push_back(reader.Utf16String()); break;
      // Copies the text of an earlier token under the next one. `at` throws if that token is not
      // in the table yet.
      case EFI_HII_SIBT_DUPLICATE: texts.push_back(texts.at(reader.U16())); break;
      case EFI_HII_SIBT_SKIP1: texts.resize(texts.size() + reader.U8()); break;
      case EFI_HII_SIBT_SKIP2: texts.resize(texts.size() + reader.U16()); break;
      default: Violation("a kind of string block that the simulator does not know");
    }
  }
  if (!reader.Ok()) Violation("a string package is malformed");
  return table;
}

void AddPackages(PackageList& list, const std::vector<Bytes>& packages, EFI_HII_DATABASE_NOTIFY_TYPE reason) {
  for (const Bytes& package : packages) {
    list.packages.push_back(package);
    // The table is parsed before the listeners hear of the package, so a callback can already look
    // up its strings. Packages later in the same list are not there yet.
    if (TypeOf(package) == EFI_HII_PACKAGE_STRINGS) list.strings.push_back(ParseStringPackage(package));
    Notify(list, package, reason);
  }
}

// Listeners are told first and the packages erased afterwards, so a callback still finds what is
// about to go.
void RemovePackages(PackageList& list, uint8_t type) {
  const auto doomed = [type](const Bytes& package) {
    return type == EFI_HII_PACKAGE_TYPE_ALL || TypeOf(package) == type;
  };
  // Iterates over a copy because a callback can reach the database and change `list.packages`.
  for (const Bytes& package : std::vector(list.packages)) {
    if (doomed(package)) Notify(list, package, EFI_HII_DATABASE_NOTIFY_REMOVE_PACK);
  }
  std::erase_if(list.packages, doomed);
  // With EFI_HII_PACKAGE_TYPE_ALL the tables stay here, and RemovePackageList then deletes them
  // along with the whole list.
  if (type == EFI_HII_PACKAGE_STRINGS) list.strings.clear();
}

using DatabaseSelf = EFI_HII_DATABASE_PROTOCOL::Self;

EFI_STATUS NewPackageList(DatabaseSelf, const EFI_HII_PACKAGE_LIST_HEADER* header, EFI_HANDLE driver,
                          EFI_HII_HANDLE* handle) {
  if (!header || !handle) return EFI_INVALID_PARAMETER;
  const auto isTwin = [&](const PackageList& list) {
    return list.guid == header->PackageListGuid && list.driver == driver;
  };
  // The same GUID may appear more than once as long as the drivers differ; only the pair has to be
  // unique.
  if (std::ranges::any_of(State().lists, isTwin)) return EFI_INVALID_PARAMETER;
  // Splitting happens before anything is stored, so a malformed list is reported while the
  // database is still unchanged.
  std::vector<Bytes> packages = SplitPackages(header);
  // A driver handle with a device path gets that path added as one more package, which exports
  // then include. The length covers the header: a path of 20 bytes makes a package of 24.
  if (const ByteView path = DevicePathOfHandle(driver); !path.empty()) {
    const EFI_HII_PACKAGE_HEADER package{static_cast<uint32_t>(sizeof package + path.size()),
                                         EFI_HII_PACKAGE_DEVICE_PATH};
    packages.push_back(ByteWriter().Write(package).Bytes(path).Take());
  }
  PackageList& list = State().lists.emplace_back(
      PackageList{reinterpret_cast<EFI_HII_HANDLE>(State().nextHandle++), header->PackageListGuid, driver, {}, {}});
  // Listeners run before `*handle` is set, so a callback has to use the handle it is passed.
  AddPackages(list, packages, EFI_HII_DATABASE_NOTIFY_NEW_PACK);
  *handle = list.handle;
  return EFI_SUCCESS;
}

EFI_STATUS RemovePackageList(DatabaseSelf, EFI_HII_HANDLE handle) {
  PackageList* list = FindList(handle);
  if (!list) return EFI_NOT_FOUND;
  RemovePackages(*list, EFI_HII_PACKAGE_TYPE_ALL);
  // `list` dangles from here on, which is why the packages are removed and announced first.
  State().lists.remove_if([&](const PackageList& other) { return other.handle == handle; });
  return EFI_SUCCESS;
}

EFI_STATUS UpdatePackageList(DatabaseSelf, EFI_HII_HANDLE handle, const EFI_HII_PACKAGE_LIST_HEADER* header) {
  PackageList* list = FindList(handle);
  if (!list) return EFI_NOT_FOUND;
  const std::vector<Bytes> packages = SplitPackages(header);
  // Replaces by type: all old packages of each type in the update go, and other types stay.
  // Removal finishes before anything is added, so two new packages of one type both survive.
  for (const Bytes& package : packages) RemovePackages(*list, TypeOf(package));
  AddPackages(*list, packages, EFI_HII_DATABASE_NOTIFY_ADD_PACK);
  return EFI_SUCCESS;
}

// The GUID argument is ignored. No match gives EFI_NOT_FOUND rather than an empty result.
EFI_STATUS ListPackageLists(DatabaseSelf, uint8_t type, const EFI_GUID*, size_t* size, EFI_HII_HANDLE* buffer) {
  std::vector<EFI_HII_HANDLE> handles;
  for (const PackageList& list : State().lists) {
    if (type == EFI_HII_PACKAGE_TYPE_ALL || std::ranges::count(list.packages, type, TypeOf) != 0)
      handles.push_back(list.handle);
  }
  return handles.empty() ? EFI_NOT_FOUND : CopyOut(ElementBytes(handles), size, buffer);
}

// A null handle exports all lists one after another.
EFI_STATUS ExportPackageLists(DatabaseSelf, EFI_HII_HANDLE handle, size_t* size, EFI_HII_PACKAGE_LIST_HEADER* buffer) {
  if (handle && !FindList(handle)) return EFI_NOT_FOUND;
  ByteWriter all;
  for (const PackageList& list : State().lists) {
    if (handle && list.handle != handle) continue;
    ByteWriter body;
    for (const Bytes& package : list.packages) body.Bytes(package);
    body.Write(EFI_HII_PACKAGE_HEADER{sizeof(EFI_HII_PACKAGE_HEADER), EFI_HII_PACKAGE_END});
    // The body is built first because the header needs the total length, its own 20 bytes
    // included. One package of 24 bytes plus the 4-byte end package gives 48.
    all.Write(EFI_HII_PACKAGE_LIST_HEADER{list.guid, static_cast<uint32_t>(sizeof *buffer + body.Size())})
        .Bytes(body.View());
  }
  return CopyOut(all.View(), size, buffer);
}

EFI_STATUS RegisterPackageNotify(DatabaseSelf, uint8_t packageType, const EFI_GUID*, EFI_HII_DATABASE_NOTIFY notify,
                                 EFI_HII_DATABASE_NOTIFY_TYPE type, EFI_HANDLE* registration) {
  if (!registration) return EFI_INVALID_PARAMETER;
  *registration = &State().listeners.emplace_back(Listener{packageType, type, notify});
  return EFI_SUCCESS;
}

EFI_STATUS UnregisterPackageNotify(DatabaseSelf, EFI_HANDLE registration) {
  return State().listeners.remove_if([&](const Listener& listener) { return &listener == registration; })
             ? EFI_SUCCESS
             : EFI_NOT_FOUND;
}

// Despite its name, this turns a package list handle into the handle of the driver that added it.
EFI_STATUS GetPackageListHandle(DatabaseSelf, EFI_HII_HANDLE handle, EFI_HANDLE* driver) {
  const PackageList* list = FindList(handle);
  if (!list || !driver) return EFI_INVALID_PARAMETER;
  *driver = list->driver;
  return EFI_SUCCESS;
}

using StringSelf = EFI_HII_STRING_PROTOCOL::Self;

// The pointer leads into a vector, so adding a table to `list.strings` invalidates it.
StringTable* FindTable(PackageList& list, std::string_view language) {
  const auto found = std::ranges::find_if(
      list.strings, [&](const StringTable& table) { return EqualsIgnoringCase(table.language, language); });
  return found == list.strings.end() ? nullptr : &*found;
}

// False both for a token past the end and for a gap.
bool Has(const StringTable& table, EFI_STRING_ID token) { return token < table.texts.size() && table.texts[token]; }

// The other languages get an empty text under the new token.
EFI_STATUS NewString(StringSelf, EFI_HII_HANDLE handle, EFI_STRING_ID* token, const char* language, const char16_t*,
                     const char16_t* text, const EFI_FONT_INFO*) {
  if (!token || !language || !text) return EFI_INVALID_PARAMETER;
  PackageList* list = FindList(handle);
  if (!list) return EFI_NOT_FOUND;
  // The new token is the first one free in every language. With tables of sizes 4 and 6 it is 6,
  // and the shorter table gets gaps at 4 and 5. Starting at 1 keeps token 0 unused in a list
  // without strings.
  size_t next = 1;
  for (const StringTable& table : list->strings) next = std::max(next, table.texts.size());
  if (next > UINT16_MAX) Violation("a package list has run out of string tokens");
  if (!FindTable(*list, language)) list->strings.push_back({language, {}});
  for (StringTable& table : list->strings) {
    table.texts.resize(next);
    table.texts.emplace_back(u"");
  }
  // Looked up only now, since adding a table above may have moved the others.
  FindTable(*list, language)->texts[next] = text;
  *token = static_cast<EFI_STRING_ID>(next);
  return EFI_SUCCESS;
}

EFI_STATUS GetString(StringSelf, const char* language, EFI_HII_HANDLE handle, EFI_STRING_ID token, char16_t* text,
                     size_t* size, EFI_FONT_INFO** font) {
  if (!language || !handle || token == 0 || !size || (!text && *size != 0)) return EFI_INVALID_PARAMETER;
  PackageList* list = FindList(handle);
  // EFI_NOT_FOUND means that no language has the token. If another language has it, the answer is
  // EFI_INVALID_LANGUAGE, so a caller can tell when to retry with a different language.
  if (!list || std::ranges::none_of(list->strings, [&](const StringTable& table) { return Has(table, token); }))
    return EFI_NOT_FOUND;
  const StringTable* table = FindTable(*list, language);
  if (!table || !Has(*table, token)) return EFI_INVALID_LANGUAGE;
  if (font) *font = nullptr;
  const std::u16string& found = *table->texts[token];
  // The size is in bytes and includes the terminator, so "Hi" needs 6.
  return CopyOut(ViewBytes(found.c_str(), (found.size() + 1) * sizeof(char16_t)), size, text);
}

EFI_STATUS SetString(StringSelf, EFI_HII_HANDLE handle, EFI_STRING_ID token, const char* language, const char16_t* text,
                     const EFI_FONT_INFO*) {
  if (!language || !handle || token == 0 || !text) return EFI_INVALID_PARAMETER;
  PackageList* list = FindList(handle);
  StringTable* table = list ? FindTable(*list, language) : nullptr;
  // Only the table's size is checked, so a gap can be given a text this way. Tokens past the end
  // have to come from NewString.
  if (!table || token >= table->texts.size()) return EFI_NOT_FOUND;
  table->texts[token] = text;
  return EFI_SUCCESS;
}

EFI_STATUS GetLanguages(StringSelf, EFI_HII_HANDLE handle, char* buffer, size_t* size) {
  const PackageList* list = FindList(handle);
  if (!list || list->strings.empty()) return EFI_NOT_FOUND;
  std::string languages;
  // Joins the languages in table order, as in "en-US;fr-FR", with no separator at either end.
  for (const StringTable& table : list->strings) languages += (languages.empty() ? "" : ";") + table.language;
  return CopyOut(ByteWriter().AsciiString(languages).View(), size, buffer);
}

EFI_STATUS GetSecondaryLanguages(StringSelf, EFI_HII_HANDLE, const char*, char*, size_t*) {
  return EFI_INVALID_LANGUAGE;
}

}  // namespace

std::list<PackageList>& PackageLists() { return State().lists; }

void InstallHiiDatabase() {
  // Static, because the installed protocol pointers have to outlive this call. The null entries
  // cannot be called.
  static constexpr EFI_HII_DATABASE_PROTOCOL kDatabase{
      NewPackageList,        RemovePackageList,       UpdatePackageList, ListPackageLists, ExportPackageLists,
      RegisterPackageNotify, UnregisterPackageNotify, nullptr,           nullptr,          nullptr,
      GetPackageListHandle};
  static constexpr EFI_HII_STRING_PROTOCOL kStrings{NewString, GetString, SetString, GetLanguages,
                                                    GetSecondaryLanguages};
  InstallProtocol(&kDatabase);
  InstallProtocol(&kStrings);
}

}  // namespace sim

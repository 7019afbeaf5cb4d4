#include "platform/base/file.h"

#include "platform/base/allocation.h"
#include "platform/base/byte_writer.h"
#include "platform/base/pool.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "platform/base/text.h"

namespace {

std::optional<FileInfo> ParseFileInfo(ByteView record) {
  const auto info = ReadAt<EFI_FILE_INFO>(record);
  if (!info) return std::nullopt;
  return FileInfo{Utf16FromBytes(record.subspan(sizeof *info)), info->FileSize, info->Attribute, info->CreateTime,
                  info->ModificationTime};
}

// Leaves nothing behind when it fails.
EFI_STATUS WriteNewFile(File& file, ByteView bytes) {
  EFI_STATUS status = file.WriteAt(0, bytes);
  if (!EFI_ERROR(status)) status = file.Flush();
  if (EFI_ERROR(status)) file.Delete();
  return status;
}

}  // namespace

File& File::operator=(File&& other) noexcept {
  Close();
  file_ = std::exchange(other.file_, nullptr);
  return *this;
}

File File::OpenVolume(EFI_HANDLE volume) {
  auto* fileSystem = HandleProtocol<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(volume);
  EFI_FILE_PROTOCOL* root = nullptr;
  if (!fileSystem || EFI_ERROR(fileSystem->OpenVolume(fileSystem, &root))) return {};
  return File(root);
}

File File::Open(const std::u16string& path, uint64_t mode, EFI_STATUS* status) const {
  EFI_FILE_PROTOCOL* opened = nullptr;
  const EFI_STATUS result = file_ ? file_->Open(file_, &opened, path.c_str(), mode, 0) : EFI_NOT_FOUND;
  if (status) *status = result;
  return File(EFI_ERROR(result) ? nullptr : opened);
}

EFI_STATUS File::FetchInfo(Bytes& record) const {
  if (!file_) return EFI_NOT_FOUND;
  return FetchSized(
      record, [&](size_t* size, void* buffer) { return file_->GetInfo(file_, &EFI_FILE_INFO::kGuid, size, buffer); });
}

std::optional<FileInfo> File::Info() const {
  Bytes record;
  FetchInfo(record);
  return ParseFileInfo(record);
}

std::vector<FileInfo> File::List() const {
  std::vector<FileInfo> entries;
  const std::optional<FileInfo> folder = Info();
  if (!folder || !folder->IsDirectory() || EFI_ERROR(file_->SetPosition(file_, 0))) return entries;
  Bytes record;
  while (true) {
    FetchSized(record, [&](size_t* size, void* buffer) { return file_->Read(file_, size, buffer); });
    std::optional<FileInfo> entry = ParseFileInfo(record);
    if (!entry) return entries;
    entries.push_back(std::move(*entry));
  }
}

EFI_STATUS File::ReadAt(uint64_t position, MutableByteView bytes) const {
  if (!file_) return EFI_NOT_FOUND;
  RETURN_IF_ERROR(file_->SetPosition(file_, position));
  size_t size = bytes.size();
  RETURN_IF_ERROR(file_->Read(file_, &size, bytes.data()));
  return size == bytes.size() ? EFI_SUCCESS : EFI_END_OF_FILE;
}

EFI_STATUS File::WriteAt(uint64_t position, ByteView bytes) const {
  if (!file_) return EFI_NOT_FOUND;
  RETURN_IF_ERROR(file_->SetPosition(file_, position));
  size_t size = bytes.size();
  RETURN_IF_ERROR(file_->Write(file_, &size, bytes.data()));
  return size == bytes.size() ? EFI_SUCCESS : EFI_VOLUME_FULL;
}

std::optional<Bytes> File::ReadAll(uint64_t maximumSize) const {
  const std::optional<FileInfo> info = Info();
  if (!info || info->IsDirectory() || info->size > maximumSize) return std::nullopt;
  Bytes bytes;
  if (!TryResize(bytes, info->size) || EFI_ERROR(ReadAt(0, bytes))) return std::nullopt;
  return bytes;
}

EFI_STATUS File::Rename(std::u16string_view name) const {
  Bytes record;
  RETURN_IF_ERROR(FetchInfo(record));
  auto info = ReadPadded<EFI_FILE_INFO>(record);
  info.Size = sizeof info + (name.size() + 1) * sizeof(char16_t);
  record = ByteWriter().Write(info).Utf16String(name).Take();
  return file_->SetInfo(file_, &EFI_FILE_INFO::kGuid, record.size(), record.data());
}

EFI_STATUS File::Flush() const { return file_ ? file_->Flush(file_) : EFI_NOT_FOUND; }

EFI_STATUS File::Delete() {
  EFI_FILE_PROTOCOL* file = std::exchange(file_, nullptr);
  if (!file) return EFI_NOT_FOUND;
  // A file system reports a refusal as a mere warning.
  const EFI_STATUS status = file->Delete(file);
  return status == EFI_WARN_DELETE_FAILURE ? EFI_ACCESS_DENIED : status;
}

void File::Close() {
  if (EFI_FILE_PROTOCOL* file = std::exchange(file_, nullptr)) file->Close(file);
}

WriteResult File::Replace(const std::u16string& path, ByteView bytes) const {
  EFI_STATUS status = EFI_SUCCESS;
  File earlier = Open(path, kReadWrite, &status);
  if (status == EFI_NOT_FOUND) {
    File file = Open(path, kCreate, &status);
    if (!file) return {status, WriteStep::kCreate};
    return {WriteNewFile(file, bytes)};
  }
  if (EFI_ERROR(status)) return {status, WriteStep::kCreate};
  if (earlier.Info().value_or(FileInfo{}).IsDirectory()) return {EFI_ACCESS_DENIED, WriteStep::kCreate};

  const size_t nameStart = path.rfind(u'\\') + 1;
  const std::u16string folder = path.substr(0, nameStart);
  const std::u16string name = path.substr(nameStart);
  const std::optional<std::u16string> draftName = UnusedName(folder, u"TMP", status);
  if (!draftName) return {status, WriteStep::kCreate};
  File draft = Open(folder + *draftName, kCreate, &status);
  if (!draft) return {status, WriteStep::kCreate};
  if (status = WriteNewFile(draft, bytes); EFI_ERROR(status)) return {status};

  // Names on a file system cannot be swapped in one step. The earlier file steps aside under a name of its own
  // rather than being deleted, so that when the new one cannot take the name it can have it back.
  const std::optional<std::u16string> asideName = UnusedName(folder, u"OLD", status);
  if (asideName) status = earlier.Rename(*asideName);
  if (!asideName || EFI_ERROR(status)) {
    draft.Delete();
    return {status};
  }
  if (status = draft.Rename(name); EFI_ERROR(status)) {
    earlier.Rename(name);
    draft.Delete();
    return {status};
  }
  if (status = draft.Flush(); EFI_ERROR(status)) return {status};
  // The new file is in place; an earlier one that cannot be deleted is merely left beside it.
  earlier.Delete();
  return {EFI_SUCCESS};
}

std::optional<std::u16string> File::UnusedName(const std::u16string& folder, std::u16string_view extension,
                                               EFI_STATUS& status) const {
  // A file or folder of the user's may have any of these names; it is passed over, never touched.
  constexpr int kCandidates = 16;
  for (int number = 0; number < kCandidates; ++number) {
    std::u16string name = u"~BRIX";
    if (number > 0) name += static_cast<char16_t>(number < 10 ? u'0' + number : u'A' + number - 10);
    name += u'.';
    name += extension;
    Open(folder + name, kRead, &status);
    if (status == EFI_NOT_FOUND) return name;
    if (EFI_ERROR(status) && status != EFI_ACCESS_DENIED) return std::nullopt;
  }
  status = EFI_ACCESS_DENIED;
  return std::nullopt;
}

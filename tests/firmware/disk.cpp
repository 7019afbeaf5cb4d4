/*
 * Serves a tree of nodes in memory as a disk, through the device path, Block I/O and Simple File
 * System protocols. Attach builds the disk and installs them; OpenVolume then gives a handle on
 * the root, and DoOpen makes further handles by resolving a path with Split and Walk. Handles
 * share the nodes, and they consult the disk's media flags, capacity and fault settings at the
 * time of the call, so a test can change these while files are open. Make, Get and List work on
 * the same tree directly, without the checks on media, capacity and faults.
 */
#include "tests/firmware/disk.h"

#include <deque>

#include "platform/base/byte_writer.h"
#include "platform/base/device_path.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "platform/base/text.h"

namespace sim {
namespace {

using Node = Disk::Node;
using NodePointer = std::shared_ptr<Node>;

constexpr uint32_t kBlockSize = 512;

Bytes PciPath(uint8_t device, uint8_t function, ByteView node) {
  const Bytes root = MakeNode(ACPI_HID_DEVICE_PATH{{}, EISA_PNP_ID(0x0A03), 0});
  // The PCI node stores the function before the device, so device 0x1F, function 2 is written as
  // {2, 0x1F}.
  return AddDevicePathNode(AddDevicePathNode(root, MakeNode(PCI_DEVICE_PATH{{}, function, device})), node);
}

// Empty names are dropped, so leading, trailing and doubled backslashes do not count, and a lone
// backslash gives an empty list. The views point into the caller's text, which must outlive them.
std::vector<std::u16string_view> Split(std::u16string_view path) {
  std::vector<std::u16string_view> names;
  while (!path.empty()) {
    const std::u16string_view name = path.substr(0, path.find(u'\\'));
    if (!name.empty()) names.push_back(name);
    // Takes the separator along with the name. The last name has none, hence the cap: for "ab",
    // min(2, 3) removes 2.
    path.remove_prefix(std::min(path.size(), name.size() + 1));
  }
  return names;
}

// Lookup, creation and renaming all compare names here, so two names that differ only in case mean
// the same child.
NodePointer ChildOf(const Node& folder, std::u16string_view name) {
  const auto found = std::ranges::find_if(
      folder.children, [&](const NodePointer& child) { return EqualsIgnoringCase(child->name, name); });
  return found == folder.children.end() ? nullptr : *found;
}

// Folders own their children, so the link back is a plain pointer; a shared one would form a
// cycle. Nothing here looks for a namesake: callers do that first.
NodePointer AddChild(Node& folder, std::u16string_view name, uint64_t attributes) {
  return folder.children.emplace_back(std::make_shared<Node>(Node{std::u16string(name), attributes, {}, {}, &folder}));
}

// Gives null when a name is missing or a step leads through a file. With no names at all it gives
// the starting node.
NodePointer Walk(const NodePointer& root, NodePointer node, std::span<const std::u16string_view> names) {
  for (const std::u16string_view name : names) {
    if (!node || !node->IsFolder()) return nullptr;
    if (name == u"..") {
      const Node* parent = node->parent;
      // The parent link is a plain pointer, so the shared one is looked up by name in the
      // grandparent. From \EFI\BOOT, the parent EFI is found among the root's children. The root
      // has no parent, so going up from it gives null.
      node = !parent ? nullptr : parent->parent ? ChildOf(*parent->parent, parent->name) : root;
    } else if (name != u".") {
      node = ChildOf(*node, name);
    }
  }
  return node;
}

// Only file contents count, without names or rounding up to blocks.
size_t SpaceUsed(const Node& node) {
  size_t size = node.data.size();
  for (const NodePointer& child : node.children) size += SpaceUsed(*child);
  return size;
}

// The name is passed apart from the node, because a folder also describes itself as "." and "..".
Bytes Describe(const Node& node, std::u16string_view name) {
  EFI_FILE_INFO info{};
  // Counts the terminating zero: a name of two characters adds (2 + 1) * 2 = 6 bytes.
  info.Size = sizeof info + (name.size() + 1) * sizeof(char16_t);
  info.FileSize = info.PhysicalSize = node.data.size();
  // Nodes keep no times, so all three are the moment of asking.
  gRT->GetTime(&info.CreateTime, nullptr);
  info.LastAccessTime = info.ModificationTime = info.CreateTime;
  info.Attribute = node.attributes;
  return ByteWriter().Write(info).Utf16String(name).Take();
}

bool IsValidName(std::u16string_view name) { return !name.empty() && name.find_first_of(u"\"*/:<>?|") == name.npos; }

}  // namespace

// Closing deletes it, so the sanitizers report both a file left open and one used after closing.
class Disk::OpenFile : public EFI_FILE_PROTOCOL {
 public:
  OpenFile(Disk& disk, NodePointer node, bool writable)
      : EFI_FILE_PROTOCOL{}, disk_(disk), node_(std::move(node)), writable_(writable) {
    ++disk_.openFiles_;
    Open = Call<&OpenFile::DoOpen>;
    Read = Call<&OpenFile::DoRead>;
    Write = Call<&OpenFile::DoWrite>;
    GetPosition = Call<&OpenFile::DoGetPosition>;
    SetPosition = Call<&OpenFile::DoSetPosition>;
    GetInfo = Call<&OpenFile::DoGetInfo>;
    SetInfo = Call<&OpenFile::DoSetInfo>;
    // Writes change the node at once, so there is nothing to flush, and only the right to write is
    // checked.
    Flush = Call<&OpenFile::CheckWritable>;
    // Does not go through Call, so a handle can still be closed after Detach.
    Close = [](EFI_FILE_PROTOCOL* self) {
      delete static_cast<OpenFile*>(self);
      return EFI_SUCCESS;
    };
    Delete = [](EFI_FILE_PROTOCOL* self) {
      // The status is fetched before Close frees the object. The handle is closed whether or not
      // the file could be removed, and a failure becomes a warning.
      const EFI_STATUS status = Call<&OpenFile::Unlink>(self);
      self->Close(self);
      return EFI_ERROR(status) ? EFI_WARN_DELETE_FAILURE : status;
    };
  }
  ~OpenFile() { --disk_.openFiles_; }

 private:
  // Makes a plain function for the protocol's table out of a method, with the argument types
  // deduced from the table's slot. The media check here covers each method wrapped this way.
  template <auto method, typename... Arguments>
  static EFI_STATUS Call(EFI_FILE_PROTOCOL* self, Arguments... arguments) {
    RequireTplAtMost(TPL_CALLBACK, "a file operation");
    auto* file = static_cast<OpenFile*>(self);
    return file->disk_.media.MediaPresent ? (file->*method)(arguments...) : EFI_NO_MEDIA;
  }

  EFI_STATUS CheckWritable() {
    if (disk_.media.ReadOnly) return EFI_WRITE_PROTECTED;
    return writable_ ? EFI_SUCCESS : EFI_ACCESS_DENIED;
  }

  EFI_STATUS Resize(uint64_t size) {
    // This file's old size is taken out before the new one is added. With a capacity of 100 and 80
    // used, 30 of it here, growing to 50 just fits and 51 does not. Shrinking skips the check, so
    // it works even on an overfull disk.
    if (size > node_->data.size() && SpaceUsed(*disk_.root_) - node_->data.size() + size > disk_.capacity)
      return EFI_VOLUME_FULL;
    node_->data.resize(size);
    return EFI_SUCCESS;
  }

  EFI_STATUS DoOpen(EFI_FILE_PROTOCOL** file, const char16_t* path, uint64_t mode, uint64_t attributes) {
    const bool write = mode & EFI_FILE_MODE_WRITE;
    // Leaves three modes: read, read with write, and both with create.
    if (!(mode & EFI_FILE_MODE_READ) || ((mode & EFI_FILE_MODE_CREATE) && !write)) return EFI_INVALID_PARAMETER;
    if (write && disk_.media.ReadOnly) return EFI_WRITE_PROTECTED;
    const std::vector<std::u16string_view> names = Split(path);
    // Split drops the leading backslash, so whether the path starts at the root must be seen from
    // the text itself.
    const NodePointer start = *path == u'\\' ? disk_.root_ : node_;
    NodePointer node = Walk(disk_.root_, start, names);
    if (!node) {
      // There is at least one name here, since with none Walk would have returned the start, which
      // is not null. So the subtraction cannot wrap.
      const NodePointer folder = Walk(disk_.root_, start, std::span(names).first(names.size() - 1));
      if (!(mode & EFI_FILE_MODE_CREATE) || !folder || !folder->IsFolder()) return EFI_NOT_FOUND;
      if (!IsValidName(names.back())) return EFI_INVALID_PARAMETER;
      // Comes after the checks on the path, so existing files still open and bad names get their
      // usual answer.
      RETURN_IF_ERROR(disk_.createFault);
      node =
          AddChild(*folder, names.back(), attributes & EFI_FILE_DIRECTORY ? attributes : attributes | EFI_FILE_ARCHIVE);
    } else if (write && (node->attributes & EFI_FILE_READ_ONLY)) {
      return EFI_ACCESS_DENIED;
    }
    *file = new OpenFile(disk_, node, write);
    return EFI_SUCCESS;
  }

  EFI_STATUS Unlink() {
    RETURN_IF_ERROR(CheckWritable());
    // The root has no parent and cannot be deleted, nor can a folder that still has children.
    if (!node_->parent || !node_->children.empty()) return EFI_ACCESS_DENIED;
    std::erase(node_->parent->children, node_);
    return EFI_SUCCESS;
  }

  // Here the position counts entries, not bytes. In a folder below the root with one child, 0 is
  // ".", 1 is "..", 2 is children[0], and 3 is the end, answered with no data.
  EFI_STATUS ReadFolderEntry(size_t* size, void* buffer) {
    const size_t dots = node_->parent ? 2 : 0;
    if (position_ >= dots + node_->children.size()) return CopyOut({}, size, buffer);
    const Node& entry = position_ < dots ? *node_ : *node_->children[position_ - dots];
    const EFI_STATUS status =
        CopyOut(Describe(entry, position_ < dots ? std::u16string(position_ + 1, u'.') : entry.name), size, buffer);
    // The position stays, so a second read with a larger buffer gets the same entry.
    if (status == EFI_BUFFER_TOO_SMALL && disk_.folderReadsOverstate) return EFI_SUCCESS;
    RETURN_IF_ERROR(status);
    ++position_;
    return EFI_SUCCESS;
  }

  EFI_STATUS DoRead(size_t* size, void* buffer) {
    if (node_->IsFolder()) return ReadFolderEntry(size, buffer);
    if (position_ > node_->data.size()) return EFI_DEVICE_ERROR;
    const ByteView rest = ByteView(node_->data).subspan(position_);
    // Clipped to what is left: at position 8 of a 10-byte file, a buffer of 4 gets 2 bytes. At the
    // very end it gets none, which is no error.
    RETURN_IF_ERROR(CopyOut(rest.first(std::min(*size, rest.size())), size, buffer));
    position_ += *size;
    return EFI_SUCCESS;
  }

  EFI_STATUS DoWrite(size_t* size, const void* buffer) {
    // The size is zeroed first, so that each failure below reports nothing written.
    const ByteView bytes = ViewBytes(buffer, std::exchange(*size, 0));
    if (node_->IsFolder()) return EFI_UNSUPPORTED;
    RETURN_IF_ERROR(CheckWritable());
    RETURN_IF_ERROR(disk_.writeFault);
    // Writing inside the file must not shorten it: 3 bytes at position 4 of a 10-byte file need
    // max(10, 7) = 10.
    RETURN_IF_ERROR(Resize(std::max(node_->data.size(), position_ + bytes.size())));
    std::ranges::copy(bytes, node_->data.data() + position_);
    position_ += * size = bytes.size();
    return EFI_SUCCESS;
  }

  EFI_STATUS DoGetPosition(uint64_t* position) {
    *position = position_;
    return node_->IsFolder() ? EFI_UNSUPPORTED : EFI_SUCCESS;
  }

  EFI_STATUS DoSetPosition(uint64_t position) {
    if (node_->IsFolder() && position != 0) return EFI_UNSUPPORTED;
    // UINT64_MAX means the end of the file. Other positions past the end are accepted here; DoRead
    // then refuses them, and DoWrite grows the file to reach them.
    position_ = position == UINT64_MAX ? node_->data.size() : position;
    return EFI_SUCCESS;
  }

  EFI_STATUS DoGetInfo(const EFI_GUID* type, size_t* size, void* buffer) {
    if (*type == EFI_FILE_INFO::kGuid) return CopyOut(Describe(*node_, node_->name), size, buffer);
    if (*type != EFI_FILE_SYSTEM_INFO::kGuid) return EFI_UNSUPPORTED;
    EFI_FILE_SYSTEM_INFO info{};
    info.Size = sizeof info + (disk_.label.size() + 1) * sizeof(char16_t);
    info.ReadOnly = disk_.media.ReadOnly;
    info.VolumeSize = disk_.capacity;
    // Put ignores the capacity, so more may be used than there is; without the cap the unsigned
    // difference would wrap.
    info.FreeSpace = disk_.capacity - std::min(disk_.capacity, SpaceUsed(*disk_.root_));
    info.BlockSize = kBlockSize;
    return CopyOut(ByteWriter().Write(info).Utf16String(disk_.label).View(), size, buffer);
  }

  EFI_STATUS DoSetInfo(const EFI_GUID* type, size_t size, const void* buffer) {
    if (*type != EFI_FILE_INFO::kGuid) return EFI_UNSUPPORTED;
    const ByteView record = ViewBytes(buffer, size);
    const auto info = ReadAt<EFI_FILE_INFO>(record);
    if (!info || info->Size > size) return EFI_BAD_BUFFER_SIZE;
    RETURN_IF_ERROR(CheckWritable());
    const std::u16string name = Utf16FromBytes(record.subspan(sizeof *info));
    const NodePointer namesake = node_->parent ? ChildOf(*node_->parent, name) : nullptr;
    // The namesake may be the node itself, as when "a.txt" becomes "A.TXT", and that is allowed.
    if (!IsValidName(name) || (namesake && namesake != node_)) return EFI_ACCESS_DENIED;
    if (name != node_->name && disk_.renameFault) RETURN_IF_ERROR(disk_.renameFault(name));
    // The last step that can fail, so a refused request leaves name, attributes and size as they
    // were.
    RETURN_IF_ERROR(Resize(info->FileSize));
    node_->name = name;
    node_->attributes = info->Attribute;
    return EFI_SUCCESS;
  }

  Disk& disk_;
  NodePointer node_;
  bool writable_;
  // In bytes for a file, in entries for a folder.
  uint64_t position_ = 0;
};

Bytes UsbPath(uint8_t port) { return PciPath(0x1D, 0, MakeNode(USB_DEVICE_PATH{{}, port, 0})); }

Bytes SataPath(uint16_t port) { return PciPath(0x1F, 2, MakeNode(SATA_DEVICE_PATH{{}, port, 0xFFFF, 0})); }

Disk& Disk::Attach(Bytes devicePath) {
  // A deque does not move its elements when it grows at the end, so the installed protocols'
  // pointers into earlier disks stay good.
  Disk& disk = Immortal<std::deque<Disk>>().emplace_back();
  disk.path_ = std::move(devicePath);
  disk.root_ = std::make_shared<Node>();
  disk.root_->attributes = EFI_FILE_DIRECTORY;
  disk.media.RemovableMedia = FindNode<USB_DEVICE_PATH>(disk.path_).has_value();
  disk.media.MediaPresent = true;
  disk.media.BlockSize = kBlockSize;
  // Computed once from the default capacity: 64 MiB / 512 - 1 = 131071. Setting `capacity` later
  // does not change it.
  disk.media.LastBlock = disk.capacity / kBlockSize - 1;
  // The files are not laid out in blocks, which all read as zero.
  disk.blocks_.Media = &disk.media;
  disk.blocks_.ReadBlocks = [](auto*, uint32_t, EFI_LBA, size_t size, void* buffer) {
    std::memset(buffer, 0, size);
    return EFI_SUCCESS;
  };
  disk.fileSystem_.owner = &disk;
  disk.fileSystem_.OpenVolume = [](auto* self, EFI_FILE_PROTOCOL** root) {
    Disk& owner = decltype(fileSystem_)::OwnerOf(self);
    if (!owner.media.MediaPresent) return EFI_NO_MEDIA;
    *root = new OpenFile(owner, owner.root_, true);
    return EFI_SUCCESS;
  };
  InstallProtocol(disk.handle_, AsDevicePath(disk.path_));
  InstallProtocol(disk.handle_, &disk.blocks_);
  InstallProtocol(disk.handle_, &disk.fileSystem_);
  return disk;
}

void Disk::Detach() {
  // Cleared first, so that a file operation during the uninstalls already finds no media. The disk
  // itself stays, and its contents can still be looked at.
  media.MediaPresent = false;
  UninstallProtocol(handle_, &fileSystem_);
  UninstallProtocol(handle_, &blocks_);
  UninstallProtocol(handle_, AsDevicePath(path_));
}

// Missing names are first made as folders, and the last node then gets the wanted attributes, even
// if it existed before. Unlike Walk, this treats "." and ".." as ordinary names.
Node& Disk::Make(std::u16string_view path, uint64_t attributes) {
  NodePointer node = root_;
  for (const std::u16string_view name : Split(path)) {
    const NodePointer child = ChildOf(*node, name);
    node = child ? child : AddChild(*node, name, EFI_FILE_DIRECTORY);
  }
  node->attributes = attributes;
  return *node;
}

// An empty file gives empty bytes, while a folder or a missing path gives no value.
std::optional<Bytes> Disk::Get(std::u16string_view path) const {
  const NodePointer node = Walk(root_, root_, Split(path));
  return node && !node->IsFolder() ? std::optional(node->data) : std::nullopt;
}

// A missing folder gives the same empty list as an empty one.
std::vector<std::u16string> Disk::List(std::u16string_view folder) const {
  std::vector<std::u16string> names;
  if (const NodePointer node = Walk(root_, root_, Split(folder))) {
    for (const NodePointer& child : node->children) names.push_back(child->name);
  }
  return names;
}

}  // namespace sim

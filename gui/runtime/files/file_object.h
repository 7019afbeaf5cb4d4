// Opens files by paths that begin with a device. Numbers after a colon are hexadecimal.
//
//   fs1:\a.png   DATA_VOL:\a.png   a file of a file system, by its number or by the beginning of its label
//   fv0:\Logo:19                   a section of a file in a firmware volume
//   b0:200:1000   a:1000:20        a range of a block device, or of memory
//   l0:                            what a Load File device delivers
//
// Every operation refuses an object that is not open, or that has been overwritten.
#pragma once

#include <string_view>

#include "platform/base/bytes.h"
#include "platform/uefi/types.h"

struct FileObject;

enum class SeekOrigin : uint8_t { kStart, kCurrent, kEnd };

// Null when the path names nothing. There is no current directory, so a path without a device does not.
FileObject* OpenFileObject(std::string_view path, uint64_t mode, uint8_t defaultSectionType);
EFI_STATUS CloseFileObject(FileObject* object);

uint64_t GetFileObjectSize(FileObject* object);
EFI_STATUS FileObjectSeek(FileObject* object, int64_t offset, SeekOrigin origin);
// All or nothing: EFI_END_OF_FILE for a read that would cross the end.
EFI_STATUS FileObjectRead(FileObject* object, MutableByteView buffer);

// Where a seek leads; nothing when that is outside the file.
std::optional<uint64_t> SeekPosition(uint64_t position, uint64_t size, int64_t offset, SeekOrigin origin);

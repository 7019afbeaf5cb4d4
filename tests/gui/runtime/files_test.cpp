/*
 * Opens files through device paths and loads pictures through the image store, against two
 * simulated disks and a firmware volume. The first disk answers as fs0 and the second as fs1, and
 * tests add files or protocols to them before asking. The lower half works on file objects, which
 * must be closed, while the store sits above and returns bitmaps that it keeps. A failed load
 * gives the placeholder for files but null for the picture set.
 */
#include <gmock/gmock.h>

#include "gui/runtime/files/file_stream.h"
#include "gui/runtime/image_store.h"
#include "platform/base/byte_writer.h"
#include "platform/base/file.h"
#include "platform/base/format.h"
#include "platform/base/protocol.h"
#include "platform/base/text.h"
#include "tests/firmware/disk.h"
#include "tests/firmware/volume.h"

namespace {

class Files : public testing::Test {
 protected:
  // The reference members below call this while they are initialised, so the power-on has to
  // happen here: a constructor's body would run too late. Their order of declaration decides the
  // disks' numbers.
  static sim::Disk& Attach(uint8_t port) {
    sim::PowerOn();
    return sim::Disk::Attach(sim::UsbPath(port));
  }
  static Bytes Picture(const std::string& name) {
    return sim::ReadHostFile(BRIX_SOURCE_DIR "/tests/fuzz/corpus/picture/" + name);
  }
  // No value means that the path did not open, which differs from an empty file. Nothing here
  // closes the object, so the stream has to do it; the count of open files at the end of the path
  // test depends on that.
  static std::optional<Bytes> Read(std::string_view path) {
    FileObject* object = OpenFileObject(path, File::kRead, 0);
    if (!object) return std::nullopt;
    FileStream stream(object);
    Bytes bytes(stream.Size());
    EXPECT_EQ(stream.StreamRead(bytes), bytes.size());
    return bytes;
  }

  static constexpr EFI_GUID kFile = "12345678-9ABC-DEF0-1234-56789ABCDEF0"_guid;
  sim::Disk& first_ = Attach(0);
  sim::Disk& second_ = Attach(1);
  sim::Volume& volume_ = sim::Volume::Install();
};

TEST_F(Files, APathNamesItsDevice) {
  const Bytes content = {1, 2, 3};
  second_.label = u"DATA VOL";
  second_.Put(u"\\x.png", content);
  volume_.AddSection(kFile, EFI_SECTION_USER_INTERFACE, ByteWriter().Utf16String(u"Logo").Take());
  volume_.AddSection(kFile, EFI_SECTION_RAW, content);

  static EFI_LOAD_FILE_PROTOCOL loader{[](auto*, auto*, bool, size_t* size, void* buffer) {
    return sim::CopyOut(Bytes{1, 2, 3}, size, buffer);
  }};
  static EFI_DISK_IO_PROTOCOL disk{.ReadDisk = [](auto*, uint32_t, uint64_t offset, size_t size, void* buffer) {
    // Each byte is the low part of its own offset, so a read shows where it began: "b0:201:3"
    // gives 1, 2, 3 only if 201 is taken as hexadecimal.
    for (size_t i = 0; i < size; ++i) static_cast<uint8_t*>(buffer)[i] = static_cast<uint8_t>(offset + i);
    return EFI_SUCCESS;
  }};
  EFI_HANDLE device = first_.Handle();
  InstallProtocol(device, &loader);
  InstallProtocol(device, &disk);

  const std::string memory = Format("a:0x%lx:3", reinterpret_cast<uintptr_t>(content.data()));
  // Device names ignore case, and a volume label may be given with an underscore for its space or
  // by its first word. A volume file goes by its name or the start of its GUID, and 19 is the
  // hexadecimal type of a raw section.
  for (const char* path : {"fs1:\\x.png", "FS1:x.png", "DATA_VOL:\\x.png", "DATA:\\x.png", "fv0:\\logo:19",
                           "fv0:12345678-9abc:19", "l0:", "b0:201:3", memory.c_str()}) {
    EXPECT_EQ(Read(path), content) << path;
  }
  // These must fail to open: no device, a device or file that is absent, a label in the wrong
  // case, a section type the file lacks, and ranges whose end overflows 64 bits.
  for (const char* path : {"", "x.png", "fs0:\\x.png", "fs2:\\x.png", "data:\\x.png", "fv0:\\Other", "fv0:\\Logo:10",
                           "b0:ffffffffffffffff:2", "a:ffffffffffffffff:2", "l1:", "q0:"}) {
    EXPECT_EQ(Read(path), std::nullopt) << path;
  }
  EXPECT_EQ(second_.OpenFileCount(), 0u);
}

TEST_F(Files, ReadsAreAllOrNothingAndClosedObjectsAreRefused) {
  second_.Put(u"\\f", Bytes(10, 7));
  FileObject* object = OpenFileObject("fs1:\\f", File::kRead, 0);
  Bytes buffer(6);
  EXPECT_EQ(FileObjectSeek(object, 5, SeekOrigin::kStart), EFI_SUCCESS);
  // Only 5 bytes remain for a buffer of 6. The failed read must leave the position at 5, since the
  // seek by -6 below would otherwise land inside the file.
  EXPECT_EQ(FileObjectRead(object, buffer), EFI_END_OF_FILE);
  EXPECT_EQ(FileObjectSeek(object, 4, SeekOrigin::kEnd), EFI_UNSUPPORTED);
  // 5 + 6 = 11 lies past the 10 bytes, and 5 - 6 lies before the start; neither refused seek moves
  // the position.
  EXPECT_EQ(FileObjectSeek(object, 6, SeekOrigin::kCurrent), EFI_NOT_FOUND);
  EXPECT_EQ(FileObjectSeek(object, -6, SeekOrigin::kCurrent), EFI_NOT_FOUND);
  EXPECT_EQ(FileObjectSeek(object, -1, SeekOrigin::kCurrent), EFI_SUCCESS);
  // From position 4 a read of 6 would just fit the old 10 bytes. With the file cut to 8 it must
  // fail, so a size remembered from opening is not enough.
  second_.Put(u"\\f", Bytes(8, 7));
  EXPECT_NE(FileObjectRead(object, buffer), EFI_SUCCESS);

  EXPECT_EQ(CloseFileObject(object), EFI_SUCCESS);
  EXPECT_EQ(FileObjectRead(object, buffer), EFI_INVALID_PARAMETER);
  EXPECT_EQ(CloseFileObject(object), EFI_INVALID_PARAMETER);
}

TEST_F(Files, PicturesAreDecodedOnceAndFailuresGiveThePlaceholder) {
  first_.Put(u"\\invalid.png", Picture("translucent.png"));
  CImageStore& store = GetImageStore();
  const gfx::Bitmap* placeholder = store.LoadByPath("file://logo.jpg");
  ASSERT_TRUE(placeholder);
  // A name of 600 characters has to end in the placeholder like any other missing file.
  EXPECT_EQ(store.LoadByPath("file://" + std::string(600, 'x')), placeholder);
  EXPECT_EQ(store.LoadById(kFile, 0), placeholder);

  second_.Put(u"\\logo.jpg", Picture("grey.jpg"));
  volume_.AddSection(kFile, EFI_SECTION_RAW, Picture("ramp-24.bmp"));
  // The same path failed above, so a failure must not be remembered: the picture is found once it
  // exists.
  const gfx::Bitmap* logo = store.LoadByPath("file://logo.jpg");
  EXPECT_EQ(logo->Width(), 100);
  EXPECT_EQ(store.LoadByPath("FILE://fs1:\\logo.jpg")->Width(), 100);
  EXPECT_EQ(store.LoadById(kFile, 0)->Width(), 21);
  // Deep folders make a path longer than any one name can be.
  std::u16string deep;
  // Ten folders of 31 characters with their separators, the file name and the prefix make 330 in
  // all.
  for (int folder = 0; folder < 10; ++folder) deep += u"\\" + std::u16string(30, u'a' + folder);
  deep += u"\\deep.png";
  second_.Put(deep, Picture("ramp.png"));
  const std::string deepPath = "file://fs1:" + Narrow(deep);
  ASSERT_GE(deepPath.size(), 300u);
  EXPECT_NE(store.LoadByPath(deepPath), placeholder);
  second_.Detach();
  // With the disk gone only the kept bitmap can answer, and it must be the same object.
  EXPECT_EQ(store.LoadByPath("file://logo.jpg"), logo);
}

TEST_F(Files, IdsOfStripsAskForCellsAndMissingPicturesAreNone) {
  // The protocol's functions are plain pointers, so their lambdas cannot capture and need a static
  // to write to. A request for a whole picture is noted as -1, one for a cell as its index.
  static std::vector<int> asked;
  static const ImageResourceProtocol resources{
      .GetImage = [](auto*, uint16_t, auto*, auto*) { return asked.push_back(-1), EFI_NOT_FOUND; },
      .GetStripCell = [](auto*, uint16_t, uint32_t, uint32_t index, auto*,
                         auto*) { return asked.push_back(static_cast<int>(index)), EFI_NOT_FOUND; }};
  InstallProtocol(&resources);
  for (const uint16_t id : {2384, 2385, 2414, 2415, 2444, 2445}) {
    EXPECT_EQ(GetImageStore().LoadById(DefaultImageSetGuid, id), nullptr);
  }
  // Ids 2385 to 2414 and 2415 to 2444 are two strips of 30 cells, so 2414 asks for cell 29 and
  // 2415 starts again at 0. The ids on either side ask for whole pictures.
  EXPECT_THAT(asked, testing::ElementsAre(-1, 0, 29, 0, 29, -1));
}

}  // namespace

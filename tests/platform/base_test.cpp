#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/base/byte_reader.h"
#include "platform/base/debug.h"
#include "platform/base/device_path.h"
#include "platform/base/driver_heap.h"
#include "platform/base/event.h"
#include "platform/base/file.h"
#include "platform/base/heap_usage.h"
#include "platform/base/protocol.h"
#include "platform/base/small_blocks.h"
#include "platform/base/text.h"
#include "platform/base/variable.h"
#include "tests/firmware/clock.h"
#include "tests/firmware/disk.h"
#include "tests/firmware/firmware.h"
#include "tests/firmware/images.h"

namespace {

using namespace std::chrono_literals;

TEST(Format, Conversions) {
  const std::pair<std::string, std::string> cases[] = {
      {Format("%5d|%05X|%03d|%*d", 42, 0x2A, -7, 3, 1), "   42|0002A|-07|  1"},
      {Format("%x %lx %d", -1, -1, UINT64_MAX), "ffffffff ffffffffffffffff 18446744073709551615"},
      {Format("%s %a %c %%", u"wide", std::string("narrow"), u'c'), "wide narrow c %"},
      {Format("%r %r %r", EFI_NOT_FOUND, EFI_ERROR_BIT | 0x64, EFI_WARN_DELETE_FAILURE),
       "EFI_NOT_FOUND Status Code(64) EFI_WARN_DELETE_FAILURE"},
      {Format("%G", EFI_GLOBAL_VARIABLE), "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"},
      // A damaged translation: the wrong kind, an unknown letter, too few arguments, a cut conversion.
      {Format("[%s][%p][%d][%d]%0", 5, 6), "[][p][6][]"},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

TEST(Text, ParseUnsignedTakesOnlyWholeNumbersThatFit) {
  EXPECT_EQ(ParseUnsigned(u"18446744073709551615"), UINT64_MAX);
  EXPECT_EQ(ParseUnsigned(u"1fA", 16), 0x1FAu);
  for (const char16_t* bad : {u"", u"18446744073709551616", u"12a", u"-1"}) EXPECT_FALSE(ParseUnsigned(bad));
}

TEST(ByteReader, FailureIsSticky) {
  const Bytes bytes{1, 0, 'a', 0, 'b'};
  ByteReader reader(bytes);
  EXPECT_EQ(reader.U16(), 1);
  EXPECT_TRUE(reader.Utf16String().empty());
  reader.Seek(0);
  EXPECT_EQ(reader.U8(), 0);
  EXPECT_FALSE(reader.Ok());
}

TEST(DevicePath, MalformedPathsAreInvalidAndEndTheWalk) {
  const Bytes malformed[] = {{}, {1, 1, 0, 0, 0x7F, 0xFF, 4, 0}, {1, 1, 9, 0, 0x7F, 0xFF, 4, 0}, {0x7F, 0xFF, 4}};
  for (const Bytes& path : malformed) {
    EXPECT_FALSE(IsValidDevicePath(path));
    EXPECT_TRUE(DevicePathNodes(path).empty());
  }
  EXPECT_EQ(JoinDevicePaths({}, {}), (Bytes{0x7F, 0xFF, 4, 0}));
  EXPECT_EQ(FindNode<SATA_DEVICE_PATH>(sim::SataPath(3)).value().HBAPortNumber, 3);
}

class Services : public testing::Test {
 protected:
  Services() { sim::PowerOn(); }
};

TEST_F(Services, SignalReachesListenersAndLeavesNoHandle) {
  constexpr EFI_GUID kSignal = "11111111-2222-3333-4444-555555555555"_guid;
  int heard = 0;
  Event listener;
  listener.NotifyOnProtocol(
      kSignal, [](EFI_EVENT, void* count) { ++*static_cast<int*>(count); }, &heard);
  const auto handles = LocateAllHandles();
  SignalProtocolGuid(kSignal);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(LocateAllHandles(), handles);
  EXPECT_EQ(sim::AllocationCount(), 0u);
}

TEST_F(Services, TimerWaitsForItsPriorityAndEndsWithItsOwner) {
  int ticks = 0;
  sim::Start([&] {
    Event timer;
    timer.StartTimer(
        TimerPeriodic, Milliseconds(100), [](EFI_EVENT, void* count) { ++*static_cast<int*>(count); }, &ticks);
    gBS->Stall(350'000);
    const ScopedTpl blocked(TPL_CALLBACK);
    gBS->Stall(1'000'000);
  });
  sim::Run(1s);
  EXPECT_EQ(ticks, 3);
  ASSERT_TRUE(sim::RunUntilStopped());
  sim::Run(1s);
  EXPECT_EQ(ticks, 4);
}

// The levels that the standard allows the boot services at. A call above its level ends the test that makes it.
TEST_F(Services, AServiceCalledAboveItsTaskPriorityEndsTheTest) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Event timer;
  ASSERT_EQ(timer.Create(EVT_TIMER), EFI_SUCCESS);
  EFI_EVENT event = timer.Get();
  const std::tuple<const char*, EFI_TPL, std::function<void()>> cases[] = {
      {"AllocatePool", TPL_HIGH_LEVEL, [] { gBS->AllocatePool(EfiLoaderData, 8, nullptr); }},
      {"RaiseTPL to a lower priority", TPL_HIGH_LEVEL, [] { driver_heap::Allocate(8); }},
      {"CreateEvent", TPL_HIGH_LEVEL, [] { Event().Create(EVT_TIMER); }},
      {"CloseEvent", TPL_HIGH_LEVEL, [&] { gBS->CloseEvent(event); }},
      {"SetTimer", TPL_HIGH_LEVEL, [&] { gBS->SetTimer(event, TimerCancel, 0); }},
      {"CheckEvent", TPL_HIGH_LEVEL, [&] { gBS->CheckEvent(event); }},
      {"WaitForEvent", TPL_CALLBACK, [&] { gBS->WaitForEvent(1, &event, nullptr); }},
      {"InstallProtocolInterface", TPL_HIGH_LEVEL, [] { SignalProtocolGuid(EFI_GLOBAL_VARIABLE); }},
      {"lookup", TPL_HIGH_LEVEL, [] { LocateAllHandles(); }},
      {"OpenProtocol", TPL_HIGH_LEVEL, [] { HandleProtocol<EFI_LOADED_IMAGE_PROTOCOL>(gImageHandle); }},
      {"ConnectController", TPL_NOTIFY, [] { gBS->ConnectController(gImageHandle, nullptr, nullptr, false); }},
      {"DisconnectController", TPL_NOTIFY, [] { gBS->DisconnectController(gImageHandle, nullptr, nullptr); }},
      {"LoadImage", TPL_NOTIFY,
       [] {
         const Bytes image = sim::MakeImage({});
         EFI_HANDLE handle = nullptr;
         gBS->LoadImage(false, gImageHandle, nullptr, image.data(), image.size(), &handle);
       }},
      {"StartImage", TPL_CALLBACK, [] { gBS->StartImage(gImageHandle, nullptr, nullptr); }},
      {"UnloadImage", TPL_NOTIFY, [] { gBS->UnloadImage(gImageHandle); }},
      {"GetNextVariableName", TPL_NOTIFY, [] { ListVariables(); }},
      {"SetVariable", TPL_NOTIFY,
       [] {
         WriteVariableAs<uint8_t>({u"Name", EFI_GLOBAL_VARIABLE}, kNonVolatileBootOnly, 1);
       }},
  };
  for (const auto& [service, tpl, call] : cases) {
    EXPECT_DEATH(
        {
          const ScopedTpl raised(tpl);
          call();
        },
        service)
        << "at " << tpl;
  }
}

// A new chunk of small blocks comes from the pool inside the heap's lock, and notifications allocate as well.
void TakeHeapBlocks(EFI_EVENT, void* blocks) {
  auto& taken = *static_cast<std::vector<void*>*>(blocks);
  for (size_t i = 0; i <= SmallBlocks::kChunkSize / SmallBlocks::kLargest; ++i)
    taken.push_back(driver_heap::Allocate(SmallBlocks::kLargest - i));
  taken.push_back(driver_heap::Allocate(SmallBlocks::kChunkSize));
}

TEST_F(Services, DriverHeapAsksThePoolOnlyWhereThatIsAllowed) {
  std::vector<void*> blocks;
  TakeHeapBlocks(nullptr, &blocks);
  Event timer;
  timer.StartTimer(TimerRelative, Milliseconds(1), TakeHeapBlocks, &blocks, TPL_NOTIFY);
  sim::Advance(20ms);
  ASSERT_EQ(blocks.size(), 2 * (SmallBlocks::kChunkSize / SmallBlocks::kLargest + 2));
  EXPECT_THAT(blocks, testing::Not(testing::Contains(nullptr)));
  EXPECT_EQ(driver_heap::SizeOf(blocks.back()), SmallBlocks::kChunkSize);
  for (void* block : blocks) driver_heap::Free(block);
  EXPECT_EQ(DriverHeapUsage.bytesInUse, 0u);
}

TEST_F(Services, VariablesOfTheWrongSize) {
  const std::u16string name(100, u'n');
  const VariableId id{name.c_str(), EFI_GLOBAL_VARIABLE};
  ASSERT_EQ(WriteVariableAs<uint16_t>(id, kNonVolatileRuntime, 0x1234), EFI_SUCCESS);
  EXPECT_EQ(ReadVariableAs<uint32_t>(id), 0x1234u);
  EXPECT_FALSE(ReadVariableAs<uint8_t>(id));
  EXPECT_EQ(ListVariables().at(0).name, name);
}

TEST_F(Services, LongDebugTextIsCut) {
  DebugPrint("%a", std::string(1000, 'x'));
  EXPECT_TRUE(sim::Observed().debugLog.ends_with("x... DEBUG BUFFER OVERFLOW!!!\n"));
}

TEST_F(Services, ReplacingAFileLeavesNoTailAndNeverLosesTheEarlierOne) {
  sim::Disk& disk = sim::Disk::Attach(sim::UsbPath());
  disk.Put(u"\\a\\f.txt", Bytes(10, 1));
  const File root = File::OpenVolume(disk.Handle());
  EXPECT_EQ(root.Replace(u"\\a\\f.txt", Bytes(3, 2)).status, EFI_SUCCESS);
  EXPECT_EQ(disk.Get(u"\\a\\f.txt"), Bytes(3, 2));

  // Each fault, over the file and in place of a new one: the step that failed, and nothing lost or left behind.
  struct Case {
    const char* what;
    void (*fault)(sim::Disk&);
    EFI_STATUS status;
    WriteStep step;
  };
  const Case cases[] = {
      {"a full drive", [](sim::Disk& disk) { disk.capacity = 8; }, EFI_VOLUME_FULL, WriteStep::kWrite},
      {"failing writes", [](sim::Disk& disk) { disk.writeFault = EFI_DEVICE_ERROR; }, EFI_DEVICE_ERROR,
       WriteStep::kWrite},
      {"no new files", [](sim::Disk& disk) { disk.createFault = EFI_UNSUPPORTED; }, EFI_UNSUPPORTED,
       WriteStep::kCreate},
      {"a write-protected drive", [](sim::Disk& disk) { disk.media.ReadOnly = true; }, EFI_WRITE_PROTECTED,
       WriteStep::kCreate},
  };
  for (const Case& test : cases) {
    sim::Disk& faulty = sim::Disk::Attach(sim::UsbPath());
    faulty.Put(u"\\a\\f.txt", Bytes(3, 2));
    test.fault(faulty);
    const File faultyRoot = File::OpenVolume(faulty.Handle());
    for (const std::u16string path : {u"\\a\\f.txt", u"\\a\\new.txt"}) {
      const WriteResult result = faultyRoot.Replace(path, Bytes(6, 3));
      EXPECT_EQ(result.status, test.status) << test.what << " " << Narrow(path);
      EXPECT_EQ(result.step, test.step) << test.what << " " << Narrow(path);
    }
    EXPECT_EQ(faulty.Get(u"\\a\\f.txt"), Bytes(3, 2)) << test.what;
    EXPECT_EQ(faulty.List(u"\\a").size(), 1u) << test.what;
    EXPECT_EQ(faulty.OpenFileCount(), 1u) << test.what;
  }
}

// Whatever fails, the name holds the earlier file or the new one, and the user's own files and folders, whatever
// their names, are left as they are.
TEST_F(Services, ReplacingAFileKeepsItsNameAndTouchesNothingElse) {
  const Bytes earlier(3, 2), later(6, 3), users(4, 7);
  struct Case {
    const char* what;
    std::function<EFI_STATUS(std::u16string_view)> renameFault;
    const Bytes& expected;
  };
  const Case cases[] = {
      {"no fault", nullptr, later},
      // Every other rename to the name fails: the new file's, and not the earlier one's going back.
      {"the new file cannot take the name",
       [renames = 0](std::u16string_view name) mutable {
         return name == u"f.txt" && renames++ % 2 == 0 ? EFI_DEVICE_ERROR : EFI_SUCCESS;
       },
       earlier},
      {"nothing can be renamed", [](std::u16string_view) { return EFI_DEVICE_ERROR; }, earlier},
  };
  for (const Case& test : cases) {
    sim::Disk& disk = sim::Disk::Attach(sim::UsbPath());
    disk.Put(u"\\a\\f.txt", earlier);
    disk.Put(u"\\a\\~BRIX.TMP", users);
    disk.MakeFolder(u"\\a\\~BRIX1.TMP");
    disk.Put(u"\\a\\~BRIX.OLD", users);
    disk.renameFault = test.renameFault;
    const File root = File::OpenVolume(disk.Handle());
    // Twice, so that nothing left by the first stands in the way of the second.
    for (int time = 0; time < 2; ++time) {
      const WriteResult result = root.Replace(u"\\a\\f.txt", later);
      EXPECT_EQ(result.status == EFI_SUCCESS, !test.renameFault) << test.what;
    }
    EXPECT_EQ(disk.Get(u"\\a\\f.txt"), test.expected) << test.what;
    EXPECT_EQ(disk.Get(u"\\a\\~BRIX.TMP"), users) << test.what;
    EXPECT_EQ(disk.Get(u"\\a\\~BRIX.OLD"), users) << test.what;
    EXPECT_THAT(disk.List(u"\\a"), testing::UnorderedElementsAre(u"f.txt", u"~BRIX.TMP", u"~BRIX1.TMP", u"~BRIX.OLD"))
        << test.what;
    EXPECT_EQ(disk.OpenFileCount(), 1u) << test.what;
  }
}

// Chunks as the pool gives them: aligned to 8 only. A test sets how many more it may hand out.
struct Chunks {
  static inline std::vector<std::unique_ptr<uint8_t[]>> given;
  static inline int left = 0;
  static void* Take() {
    if (left-- <= 0) return nullptr;
    uint8_t* raw = given.emplace_back(std::make_unique<uint8_t[]>(SmallBlocks::kChunkSize + 8)).get();
    return raw + (reinterpret_cast<uintptr_t>(raw) % 16 == 0 ? 8 : 0);
  }
};

TEST(SmallBlocks, BlocksAreAlignedAndKeepTheirOwnBytes) {
  Chunks::left = 100;
  SmallBlocks blocks(Chunks::Take);
  std::vector<std::pair<uint8_t*, size_t>> taken;
  for (size_t size = 1; size <= SmallBlocks::kLargest; size += 7) {
    auto* block = static_cast<uint8_t*>(blocks.Take(size));
    ASSERT_TRUE(block) << size;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % SmallBlocks::kAlignment, 0u) << size;
    std::memset(block, static_cast<int>(taken.size()), size);
    taken.emplace_back(block, size);
  }
  for (size_t i = 0; i < taken.size(); ++i) {
    const auto [block, size] = taken[i];
    EXPECT_EQ(std::count(block, block + size, static_cast<uint8_t>(i)), static_cast<ptrdiff_t>(size)) << size;
  }
}

TEST(SmallBlocks, AFreedBlockServesItsOwnSizeAgain) {
  Chunks::left = 1;
  SmallBlocks blocks(Chunks::Take);
  void* first = blocks.Take(40);
  blocks.Give(first, 40);
  EXPECT_NE(blocks.Take(200), first);
  EXPECT_EQ(blocks.Take(33), first) << "the same size class";
  EXPECT_EQ(blocks.Take(SmallBlocks::kLargest + 1), nullptr);
  // When the chunk is used up and no other comes, there is no block.
  void* last = nullptr;
  for (size_t taken = 0; taken <= SmallBlocks::kChunkSize / SmallBlocks::kLargest; ++taken) {
    last = blocks.Take(SmallBlocks::kLargest);
  }
  EXPECT_EQ(last, nullptr);
}

}  // namespace

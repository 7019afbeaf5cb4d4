/*
 * Runs the flash utility against a simulated chip, USB stick, keyboard and mouse, and checks what
 * it lists, asks, reports and writes. The fixture replaces the utility's two prompts with
 * recorders, so questions and notices collect in lists and the replies come from a queue that
 * falls back to yes. Tests put files on the stick, open the utility and choose rows through the
 * page's list bindings, where list 0 holds the drives and list 1 the files. A successful update
 * ends in a cold reset, which stops the simulation. The flash-update boot tests hand over capsules
 * in memory instead of choosing a file.
 */
#include "update/flash/flash_utility.h"

#include <gmock/gmock.h>

#include "board/entries.h"
#include "engine/strings/hii_protocols.h"
#include "generated/test_signing_key.h"
#include "gui/binding/page_display.h"
#include "platform/base/byte_writer.h"
#include "platform/base/protocol.h"
#include "platform/base/text.h"
#include "platform/base/variable.h"
#include "platform/protocols/board_item_control.h"
#include "platform/protocols/boot_flow.h"
#include "platform/protocols/console_control.h"
#include "platform/protocols/flash_driver.h"
#include "platform/protocols/pointer_device.h"
#include "platform/settings.h"
#include "tests/firmware/clock.h"
#include "tests/firmware/disk.h"
#include "tests/firmware/flash_chip.h"
#include "tests/firmware/images.h"
#include "tests/firmware/keyboard.h"
#include "tests/firmware/mouse.h"
#include "tests/firmware/volume.h"
#include "tests/support/firmware_images.h"
#include "tests/support/gui_fixture.h"
#include "tests/update/flash_setup.h"
#include "update/image/flash_capsule.h"
#include "update/image/flash_driver_launch.h"

namespace {

using namespace std::chrono_literals;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsSupersetOf;

// 1 MiB, so the lower half that the board's main copy fills ends at byte 524287.
constexpr size_t kChipSize = size_t{1} << 20;

class FlashUtility : public GuiFixture {
 protected:
  FlashUtility() {
    // The chip and the stick are members and therefore attached before this body runs, so the
    // flash driver finds its chip when it starts.
    StartFlashUtilityParts();
    // Remembered before a candidate can take its place; the tests compare with it to see that the
    // running driver is back.
    running_ = LocateProtocol<FlashDriverProtocol>();
    GetLumoFlashPrompts() = {
        .ask =
            [this](std::u16string_view title, std::u16string_view message) {
              asked_.push_back(Narrow(title) + ": " + Narrow(message));
              // An empty queue means yes. With {true, false} the file is read and the update
              // declined, and a third question would be answered yes again.
              const bool yes = answers_.empty() || answers_.front();
              if (!answers_.empty()) answers_.erase(answers_.begin());
              return yes;
            },
        .tell =
            [this](std::u16string_view title, std::u16string_view message) {
              told_.push_back(Narrow(title) + ": " + Narrow(message));
              // Nobody confirms the notice.
              if (Narrow(message).starts_with("Update successfully")) gBS->Stall(60'000'000);
            },
    };
  }

  void Open() {
    Post([] { StartLumoFlash(); });
  }

  // The option lists of the page, as the widgets would call them.
  static ListBinding* FindList(size_t index) {
    // Lists count in the order in which the page is walked. With fewer lists than asked for the
    // result is null, which is how a test sees that a popup without lists is on top.
    std::vector<ItemNode*> lists;
    DisplayedPage->ForEach([&](ItemNode& item) {
      if (item.descriptor.As<ListBinding>()) lists.push_back(&item);
    });
    return index < lists.size() ? lists[index]->descriptor.As<ListBinding>() : nullptr;
  }
  static std::vector<std::string> Lines(size_t list) {
    ListBinding* binding = FindList(list);
    if (!binding) return {};
    // The options are made when the binding is asked to fill itself, so this comes before they are
    // read; otherwise the lines could be those of an earlier folder.
    binding->fill(*binding);
    std::vector<std::string> lines;
    for (const std::u16string& option : binding->options) lines.push_back(Narrow(option));
    return lines;
  }
  // Looks the list up inside the posted call, on the page displayed at that moment. The page must
  // have that list, as the result is used without a test.
  void Choose(size_t list, size_t row) {
    Post([list, row] {
      ItemNode* found = nullptr;
      size_t seen = 0;
      DisplayedPage->ForEach([&](ItemNode& item) {
        // The counter moves only for items that are lists, because the second half is not
        // evaluated for others. For list 1 the first list compares 0 and the next one 1, which is
        // the match.
        if (item.descriptor.As<ListBinding>() && seen++ == list) found = &item;
      });
      found->descriptor.As<ListBinding>()->choose(found->descriptor, row);
    });
  }
  // The lines that the page fills in itself, such as the path and the chosen file's data.
  static std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    DisplayedPage->ForEach([&](ItemNode& item) {
      const auto* binding = item.descriptor.As<ItemBinding>();
      if (binding && !binding->text.empty()) texts.push_back(Narrow(binding->text));
    });
    return texts;
  }
  // The widget of a list, for comparing with the focused one. An index past the last list throws
  // here instead of giving null.
  static CElement* ListElement(size_t index) {
    std::vector<ItemNode*> lists;
    DisplayedPage->ForEach([&](ItemNode& item) {
      if (item.descriptor.As<ListBinding>()) lists.push_back(&item);
    });
    return lists.at(index)->Element();
  }
  static CElement* Focused() { return GetApplication().FindFocusNeighbour(FocusNeighbour::kFocused); }
  // Whether a key or a pointer report waits for whoever reads next.
  static bool InputWaiting() {
    auto* pointer = LocateProtocol<PointerDeviceProtocol>();
    // Input can wait in three places: the simulated keyboard, the simulated mouse, or the pointer
    // protocol once it reports itself busy. Without that protocol the first two decide.
    return !sim::Keys().Empty() || !sim::Mouse().Empty() || (pointer && pointer->IsBusy(pointer));
  }
  bool KeyboardLocked() {
    auto* console = LocateProtocol<EFI_CONSOLE_CONTROL_PROTOCOL>();
    bool locked = false;
    // Only the lock state is wanted, so the other two results are passed as null.
    console->GetMode(console, nullptr, nullptr, &locked);
    return locked;
  }

  // The chip starts as 0x11 in every byte, which differs from erased flash at 0xFF, so untouched,
  // erased and written areas can be told apart.
  sim::FlashChip& chip_ = sim::FlashChip::Attach(Bytes(kChipSize, 0x11), kChipSize);
  sim::Disk& stick_ = sim::Disk::Attach(sim::UsbPath());
  // Carries the board's real flash driver, so a candidate loaded from it can do the writing to the
  // simulated chip.
  const Bytes image_ = test::ImageWithDriver(BoardDriver());
  FlashDriverProtocol* running_ = nullptr;
  std::vector<bool> answers_;
  std::vector<std::string> asked_;
  std::vector<std::string> told_;
};

TEST_F(FlashUtility, ListsTheDrivesAndTheImagesOnThem) {
  stick_.Put(u"\\FW.CAP", Bytes(9437184, 0));
  stick_.Put(u"\\notes.txt", {});
  stick_.Put(u"\\old.Cap", {});
  stick_.MakeFolder(u"\\BIOS");
  stick_.Put(u"\\BIOS\\B.cap", Bytes(5, 0));
  Open();

  // The stick under the name that F12 and the profiles give it.
  EXPECT_THAT(Lines(0), ElementsAre("fs0:\\ [USB 64 MB]"));
  const std::vector<std::string> root = Lines(1);
  // Two of the four entries in the root: notes.txt and old.Cap, which is empty, are left out.
  // Files come before folders, so the folder is row 1.
  ASSERT_EQ(root.size(), 2u);
  EXPECT_THAT(root[0], HasSubstr("        9437184        FW.CAP"));
  EXPECT_THAT(root[1], HasSubstr("          <DIR>        BIOS"));

  Choose(1, 1);
  EXPECT_THAT(Lines(1), ElementsAre(HasSubstr("<DIR>        .."), HasSubstr("B.cap")));
  // Row 0 inside a folder is "..", which leads back to the root with its two rows.
  Choose(1, 0);
  EXPECT_EQ(Lines(1).size(), 2u);
  EXPECT_THAT(Lines(1)[1], HasSubstr("BIOS"));

  // The stick is gone by the time a row is chosen.
  stick_.Detach();
  // The row still comes from the listing made before the stick went. Choosing it must end quietly,
  // without a notice.
  Choose(1, 0);
  EXPECT_TRUE(told_.empty());
}

TEST_F(FlashUtility, OpensOnAVolumeWithSomethingToListAndNeverFocusesAnEmptyFolder) {
  // The first volume holds only a picture, as a stick that screenshots were saved to does.
  stick_.Put(u"\\SHOT.BMP", Bytes(5, 0));
  sim::Disk& second = sim::Disk::Attach(sim::UsbPath(2));
  second.Put(u"\\FW.CAP", Bytes(5, 0));
  Open();
  // A picture is not listed, so the first volume has no rows and the utility opens on the second,
  // row 1 of the drive list.
  EXPECT_THAT(Lines(1), ElementsAre(HasSubstr("FW.CAP")));
  EXPECT_EQ(FindList(0)->selected, 1u);
  EXPECT_THAT(Texts(), Contains("File Path: fs1:\\"));

  Choose(0, 0);
  EXPECT_THAT(Texts(), Contains("File Path: fs0:\\"));
  EXPECT_TRUE(Lines(1).empty());
  // With no file to mark, the focus stays on the drive list; going back to the volume with an
  // image moves it to the file list.
  EXPECT_EQ(Focused(), ListElement(0));
  Choose(0, 1);
  EXPECT_EQ(Focused(), ListElement(1));
}

// What Enter would read is in view before it is pressed: the file panel follows the file list's mark, and a folder
// names no file.
TEST_F(FlashUtility, TheFilePanelNamesTheFileThatTheListMarks) {
  stick_.Put(u"\\A.CAP", Bytes(5, 0));
  stick_.Put(u"\\B.CAP", Bytes(5, 0));
  stick_.MakeFolder(u"\\BIOS");
  Open();
  // Choosing the drive moves the focus to the file list, so that the Down keys below move its
  // mark.
  Choose(0, 0);
  ASSERT_EQ(Focused(), ListElement(1));
  const std::vector<std::string> rows = Lines(1);
  ASSERT_EQ(rows.size(), 3u);
  for (size_t row = 0; row < rows.size(); ++row) {
    // Row 0 is marked from the start, so Down is pressed only from the second row on.
    if (row > 0) Press(SCAN_DOWN);
    const bool folder = rows[row].find("<DIR>") != std::string::npos;
    // The panel must show the marked file's name exactly once and the other name not at all. On
    // the folder's row both counts are 0.
    EXPECT_EQ(std::ranges::count(Texts(), "A.CAP"), !folder && rows[row].ends_with("A.CAP") ? 1 : 0) << row;
    EXPECT_EQ(std::ranges::count(Texts(), "B.CAP"), !folder && rows[row].ends_with("B.CAP") ? 1 : 0) << row;
  }
  // Another folder's rows are not the file that was marked.
  Choose(1, 2);
  EXPECT_THAT(Lines(1), ElementsAre(HasSubstr("..")));
  EXPECT_EQ(std::ranges::count(Texts(), "A.CAP") + std::ranges::count(Texts(), "B.CAP"), 0);
}

TEST_F(FlashUtility, WritesAGoodImageAndResetsUnattended) {
  const Bytes capsule = SignedCapsule(image_);
  stick_.Put(u"\\NEW.CAP", capsule);
  Open();
  // What the page says about the file while it is asked about, and once it is written.
  std::vector<std::string> shownWhenAsked;
  std::vector<std::string> shownAfterWrite;
  LumoFlashPrompts& prompts = GetLumoFlashPrompts();
  // The capture copies the fixture's own prompt before the assignment replaces it, so the new one
  // can record the page and still pass the question on. Only the first question's page is kept.
  prompts.ask = [this, &shownWhenAsked, ask = prompts.ask](std::u16string_view title, std::u16string_view message) {
    if (shownWhenAsked.empty()) shownWhenAsked = Texts();
    return ask(title, message);
  };
  prompts.tell = [&shownAfterWrite, tell = prompts.tell](std::u16string_view title, std::u16string_view message) {
    shownAfterWrite = Texts();
    tell(title, message);
  };
  const sim::Duration start = sim::Now();
  Choose(1, 0);
  ASSERT_TRUE(sim::RunUntilStopped());
  // The notice stalls for 60 simulated seconds because nobody confirms it. Stopping in less than 6
  // therefore means that the reset came while the notice was still open.
  EXPECT_LT(sim::Now() - start, 6s);

  // Two questions, both answered yes by the empty queue: first whether to read the file, then
  // whether to update, with the data of the image.
  EXPECT_THAT(asked_, ElementsAre("LumoFlash: Do you want to read this file?",
                                  "Do you really want to update BIOS?: BIOS information:\n  Model: " +
                                      std::string(settings::kBoardModel) + "\n  Ver. " +
                                      std::string(settings::kFirmwareVersion) +
                                      "\n  Date: " + std::string(settings::kFirmwareDate)));
  EXPECT_THAT(told_, ElementsAre(": Update successfully! System will be reset!"));
  EXPECT_THAT(shownWhenAsked, Contains("NEW.CAP"));
  EXPECT_THAT(shownAfterWrite, IsSupersetOf({"NEW.CAP", "File Path: fs0:\\NEW.CAP"}));
  EXPECT_EQ(sim::Observed().reset, EfiResetCold);
  EXPECT_TRUE(std::equal(image_.begin(), image_.end(), chip_.contents.begin()));
  // The board's main copy fills the lower half of the chip, erased after the image.
  EXPECT_EQ(chip_.contents[kChipSize / 2 - 1], 0xFF);
}

TEST_F(FlashUtility, KeysAndClicksDuringTheWriteAreNotHandled) {
  stick_.Put(u"\\NEW.CAP", SignedCapsule(image_));
  Open();
  // Esc and a click on Exit as the write begins: either would ask whether to leave, in the middle of the write.
  GetLumoFlashPrompts().ask = [this](std::u16string_view title, std::u16string_view message) {
    asked_.push_back(Narrow(title) + ": " + Narrow(message));
    // This is the second question, the last point before the write at which the test has control.
    // The input is sent from inside the prompt so that it is there when the write begins.
    if (Narrow(title).starts_with("Do you really want")) {
      sim::Keys().Press(SCAN_ESC);
      sim::Mouse().Click(920, 702);
      // Long enough for the board's drivers to take them in.
      gBS->Stall(200'000);
    }
    return true;
  };
  Choose(1, 0);
  ASSERT_TRUE(sim::RunUntilStopped());
  // A handled Esc or click would have asked whether to leave, and that question would be the third
  // entry.
  EXPECT_EQ(asked_.size(), 2u) << asked_.back();
  EXPECT_THAT(told_, ElementsAre(": Update successfully! System will be reset!"));
  EXPECT_TRUE(std::equal(image_.begin(), image_.end(), chip_.contents.begin()));
}

// An impatient Enter and a click while the file is read and checked, after "Yes" to reading it, answer neither the
// question that follows nor a notice that the file is refused.
TEST_F(FlashUtility, WhatWasTypedWhileTheFileWasCheckedAnswersNeitherTheQuestionNorTheNotice) {
  // Each file leads to a different second prompt: the good one to the update question, the junk to
  // a notice.
  const struct {
    std::u16string name;
    Bytes file;
    const char* followedBy;
  } cases[] = {
      {u"NEW.CAP", SignedCapsule(image_), "Do you really want to update BIOS?"},
      {u"JUNK.CAP", Bytes(3000, 0x33), "Selected file is not a"},
  };
  for (const auto& row : cases) stick_.Put(u"\\" + row.name, row.file);
  Open();
  std::vector<bool> waiting;  // at each question or notice after the first question
  GetLumoFlashPrompts() = {
      .ask =
          [&](std::u16string_view title, std::u16string_view message) {
            asked_.push_back(Narrow(title) + ": " + Narrow(message));
            // Prompts after the first record whether input is waiting at that moment. They answer
            // no, so the good image is checked but not written.
            if (!Narrow(message).starts_with("Do you want to read")) {
              waiting.push_back(InputWaiting());
              return false;
            }
            // Sent before the yes is returned, so the key and the click are pending when the file
            // is read and checked.
            sim::Keys().Press(u'\r');
            sim::Mouse().Click(512, 400);
            gBS->Stall(200'000);
            return true;
          },
      .tell =
          [&](std::u16string_view title, std::u16string_view message) {
            told_.push_back(Narrow(title) + ": " + Narrow(message));
            waiting.push_back(InputWaiting());
          },
  };
  const std::vector<std::string> lines = Lines(1);
  for (const auto& row : cases) {
    // The row is found by the file's name, so the test does not depend on the order of the
    // listing.
    const auto line =
        std::ranges::find_if(lines, [&](const std::string& text) { return text.ends_with(Narrow(row.name)); });
    ASSERT_NE(line, lines.end());
    asked_.clear();
    told_.clear();
    waiting.clear();
    Choose(1, static_cast<size_t>(line - lines.begin()));
    Settle();
    // Questions and notices are joined so that both files can be judged alike: two questions for
    // the good image, one question and one notice for the junk, which is two prompts either way.
    std::vector<std::string> prompts = asked_;
    prompts.insert(prompts.end(), told_.begin(), told_.end());
    ASSERT_EQ(prompts.size(), 2u) << Narrow(row.name);
    EXPECT_THAT(prompts[1], HasSubstr(row.followedBy));
    // Exactly one later prompt, and nothing waiting when it came up: the input sent earlier was
    // thrown away before it.
    EXPECT_THAT(waiting, ElementsAre(false)) << Narrow(row.name);
  }
  EXPECT_EQ(chip_.contents.front(), 0x11);
}

// With an update key in the build, damage, a missing signature and plain junk all end in the same
// notice, and neither the chip nor the running driver changes.
TEST_F(FlashUtility, RefusesImagesThatAreNotThisBoardsAndKeepsTheFlash) {
  if (settings::kUpdatePublicKey.empty()) GTEST_SKIP() << "A build without an update key takes unsigned images.";
  const Bytes good = SignedCapsule(image_);
  Bytes tampered = good;
  // One bit, 200 bytes before the end, while the size stays right.
  tampered[tampered.size() - 200] ^= 1;
  Bytes truncated(good.begin(), good.end() - 1000);
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"unsigned", test::Capsule(image_)}, {"bare", image_}, {"tampered", tampered}, {"truncated", truncated},
      {"junk", Bytes(3000, 0x33)},
  };
  for (const auto& [name, file] : cases) stick_.Put(Widen(name) + u".CAP", file);
  Open();
  const Bytes before = chip_.contents;
  // Rows are chosen by table index, which relies on the listing showing the files in the order in
  // which they were put on the stick.
  for (size_t row = 0; row < std::size(cases); ++row) {
    told_.clear();
    Choose(1, row);
    EXPECT_THAT(told_, ElementsAre("LumoFlash: Selected file is not a proper BIOS!")) << row;
    EXPECT_EQ(LocateProtocol<FlashDriverProtocol>(), running_) << row;
    // The keyboard must be free again after a refusal, or the user could not choose another file.
    EXPECT_FALSE(KeyboardLocked());
  }
  // The whole chip is compared, not just its start, so a stray write anywhere would show.
  EXPECT_EQ(chip_.contents, before);
  EXPECT_EQ(sim::LoadedImageCount(), 0u);
}

// A build whose integrator sets no key: what holds no startable flash driver is no firmware image, and unsigned or
// bare images are checked by their own driver.
TEST_F(FlashUtility, WithoutAKeyNamesWhatHoldsNoDriverAndTakesUnsignedImages) {
  if (!settings::kUpdatePublicKey.empty()) GTEST_SKIP() << "This build has an update key.";
  // The first three bytes of a section are its size, here 0, and the fourth its type. The file
  // thus has the flash driver's GUID and a PE32 section, but no program in it.
  const Bytes zeroSizeSection = test::Volume(std::array{
      test::File(kFlashDriverFileGuid, EFI_FV_FILETYPE_DRIVER, std::array{Bytes{0, 0, 0, EFI_SECTION_PE32}})});
  // The table separates two refusals. Junk and the empty section hold no driver that can be
  // started; the driver of "other" starts but installs no protocol, which gives the "proper BIOS"
  // notice instead.
  const struct {
    const char* name;
    Bytes file;
    const char* told;  // nothing when the image is taken and the user then says No
  } cases[] = {
      {"junk", Bytes(3000, 0x33), "LumoFlash: Selected file is not a UEFI BIOS!"},
      {"zero", zeroSizeSection, "LumoFlash: Selected file is not a UEFI BIOS!"},
      {"other",
       test::Capsule(
           test::ImageWithDriver(sim::MakeImage({.entry = [](EFI_HANDLE) { return EFI_SUCCESS; }, .isDriver = true}))),
       "LumoFlash: Selected file is not a proper BIOS!"},
      {"unsigned", test::Capsule(image_), nullptr},
      {"bare", image_, nullptr},
  };
  for (const auto& [name, file, told] : cases) stick_.Put(Widen(name) + u".CAP", file);
  Open();
  const Bytes before = chip_.contents;
  for (size_t row = 0; row < std::size(cases); ++row) {
    told_.clear();
    asked_.clear();
    // Set anew for each row, because a refused file uses up only the first answer and would leave
    // the no for the next file's first question.
    answers_ = {true, false};  // read the file, then do not update
    Choose(1, row);
    if (cases[row].told) {
      EXPECT_THAT(told_, ElementsAre(cases[row].told)) << cases[row].name;
    } else {
      EXPECT_TRUE(told_.empty()) << cases[row].name;
      ASSERT_EQ(asked_.size(), 2u) << cases[row].name;
      EXPECT_THAT(asked_[1], HasSubstr("Do you really want to update BIOS?")) << cases[row].name;
    }
    // Holds for the accepted files too: after the no, the candidate's driver has gone and the
    // running one is back.
    EXPECT_EQ(LocateProtocol<FlashDriverProtocol>(), running_) << cases[row].name;
  }
  EXPECT_EQ(chip_.contents, before);
}

TEST_F(FlashUtility, RefusesAnImageForAnotherBoard) {
  // The machine is another board than the images are for.
  static BoardIdentityProtocol identity{"ZENTH OTHER"};
  auto* installed = LocateProtocol<BoardIdentityProtocol>();
  // Changed in the installed protocol before the utility opens. The image itself is intact and
  // signed, so the refusal can only come from the board's name.
  installed->model = identity.model;
  stick_.Put(u"\\NEW.CAP", SignedCapsule(image_));
  const Bytes before = chip_.contents;
  Open();
  Choose(1, 0);
  EXPECT_THAT(told_, ElementsAre("LumoFlash: Selected file is not a proper BIOS!"));
  EXPECT_EQ(chip_.contents, before);
  EXPECT_EQ(LocateProtocol<FlashDriverProtocol>(), running_);
}

// The file says how large it is: memory that cannot hold it is the utility's own message, and no halt.
TEST_F(FlashUtility, AFileThatMemoryCannotHoldCannotBeRead) {
  stick_.Put(u"\\BIG.CAP", Bytes(600000, 0x33));
  Open();
  // Set only once the utility is open, so its own start is not affected. The limit of 500000 lies
  // below the file's 600000 bytes, so a single buffer for the file cannot be had.
  sim::LimitLargestAllocation(500000);
  Choose(1, 0);
  EXPECT_THAT(told_, ElementsAre("LumoFlash: Reading failed!"));
  EXPECT_EQ(LocateProtocol<FlashDriverProtocol>(), running_);
}

TEST_F(FlashUtility, ReportsAFailedWriteAndGoesOn) {
  stick_.Put(u"\\NEW.CAP", SignedCapsule(image_));
  // Set before the utility opens, so the first write to the chip already fails.
  chip_.failWrites = true;
  Open();
  Choose(1, 0);
  EXPECT_THAT(told_, ElementsAre("BIOS update failed!: Writing the flash chip failed."));
  // After a failed write the utility must be usable again: keyboard free, running driver back and
  // no reset. The second attempt below depends on that.
  EXPECT_FALSE(KeyboardLocked());
  EXPECT_EQ(LocateProtocol<FlashDriverProtocol>(), running_);
  EXPECT_FALSE(sim::Observed().reset);

  // "No" to the update puts the candidate's driver away again.
  chip_.failWrites = false;
  answers_ = {true, false};
  Choose(1, 0);
  // Two questions from the failed attempt and two from this one; the second no stops it before the
  // chip, which would now accept the write.
  EXPECT_EQ(asked_.size(), 4u);
  EXPECT_EQ(LocateProtocol<FlashDriverProtocol>(), running_);
  EXPECT_FALSE(IsCandidateFlashDriverRunning());
}

// The base class has already started the drivers when the boot mode is set here; the utility opens
// later, in the test, and then finds the update mode.
class FlashUpdateBoot : public FlashUtility {
 protected:
  FlashUpdateBoot() { sim::SetBootMode(BOOT_ON_FLASH_UPDATE); }
};

TEST_F(FlashUpdateBoot, WritesTheCapsuleWithoutAsking) {
  sim::AddCapsule(SignedCapsule(image_));
  Open();
  ASSERT_TRUE(sim::RunUntilStopped());
  // In this boot mode the capsule is written without a question, even though the prompts would
  // have answered yes.
  EXPECT_TRUE(asked_.empty());
  EXPECT_EQ(sim::Observed().reset, EfiResetCold);
  EXPECT_TRUE(std::equal(image_.begin(), image_.end(), chip_.contents.begin()));
}

// A capsule block as the earlier boot phase may hand it over: `payload` behind a capsule header of `guid`.
Bytes Wrapped(const EFI_GUID& guid, ByteView payload, uint32_t headerSize = sizeof(EFI_CAPSULE_HEADER)) {
  ByteWriter wrapper;
  wrapper.Write(
      EFI_CAPSULE_HEADER{guid, headerSize, 0, static_cast<uint32_t>(sizeof(EFI_CAPSULE_HEADER) + payload.size())});
  return wrapper.Bytes(payload).Take();
}

// The wrapper that is taken off by default, as long as no variable names another one.
constexpr EFI_GUID kWrapperGuid = "FC32D552-0564-5D54-8EBC-A4C8AA00D400"_guid;

TEST_F(FlashUpdateBoot, KeysPressedDuringAFailedWriteGoNeitherToItsNoticeNorToThePage) {
  sim::AddCapsule(SignedCapsule(image_));
  chip_.failWrites = true;
  // Two Enters are typed whenever the queue is empty during the write, one that could close the
  // notice and one that could act on the page behind it.
  chip_.onWrite = [] {
    if (sim::Keys().Empty()) sim::Keys().Type(u"\r\r");
  };
  // Starts as true, so the test cannot pass when the notice is not shown at all.
  bool waitingWhenTold = true;
  GetLumoFlashPrompts().tell = [&](std::u16string_view title, std::u16string_view message) {
    told_.push_back(Narrow(title) + ": " + Narrow(message));
    waitingWhenTold = InputWaiting();
  };
  Open();
  Settle();
  EXPECT_THAT(told_, ElementsAre(": Update failed!"));
  EXPECT_FALSE(waitingWhenTold);
}

// The three broken blocks come first, so finding the file proves that the search goes past each of
// them and does not stop at the first failure.
TEST_F(FlashUpdateBoot, TakesTheFirstWholeCapsuleFileAndSkipsBrokenBlocks) {
  const Bytes file = SignedCapsule(image_);
  Bytes truncated = file;
  truncated.resize(file.size() / 2);
  sim::AddCapsule(Wrapped(kWrapperGuid, file, 0x10000));  // a header larger than the block
  // A capsule header takes 28 bytes, so its size fields cannot be read in full from these 20.
  sim::AddCapsule(Bytes(20, 0xAB));                       // too short for a header
  sim::AddCapsule(truncated);                             // claims more than it holds
  sim::AddCapsule(Wrapped(kWrapperGuid, file));
  const std::optional<ByteView> found = FindFlashUpdateCapsule();
  ASSERT_TRUE(found);
  // The bytes found are the signed file itself, without the wrapper's header in front.
  EXPECT_TRUE(std::ranges::equal(*found, file));
}

TEST_F(FlashUpdateBoot, AVariableNamesTheWrapperGuid) {
  constexpr EFI_GUID kOtherGuid = "0D5C3C4E-7A34-4F0B-9C11-52B3A1E4C0D7"_guid;
  const Bytes file = SignedCapsule(image_);
  sim::AddCapsule(Wrapped(kWrapperGuid, file));
  EXPECT_TRUE(FindFlashUpdateCapsule());
  // From here on the variable's GUID replaces the default one and is not added to it, as the next
  // check shows with the same block.
  WriteVariableAs({u"FwUpdCapGuid", "8E99C26B-2C18-44CE-9F89-1D934857CEA2"_guid}, kNonVolatileBootOnly, kOtherGuid);
  EXPECT_FALSE(FindFlashUpdateCapsule()) << "the default wrapper is no longer taken off";
  sim::AddCapsule(Wrapped(kOtherGuid, file));
  // The block with the default wrapper is still first in line, so the flashed image must come from
  // the second one.
  Open();
  ASSERT_TRUE(sim::RunUntilStopped());
  EXPECT_EQ(sim::Observed().reset, EfiResetCold);
  EXPECT_TRUE(std::equal(image_.begin(), image_.end(), chip_.contents.begin())) << "the wrapped capsule is flashed";
}

TEST_F(FlashUpdateBoot, SaysWhenThereIsNoCapsuleAndResetsOnLeaving) {
  Open();
  // Without a capsule the utility tells of the failure and keeps its page open. The reset comes
  // only when the page is cancelled.
  EXPECT_THAT(told_, ElementsAre(": Update failed!"));
  Post([] { DisplayedPage->descriptor.As<PageBinding>()->cancel(DisplayedPage->descriptor); });
  ASSERT_TRUE(sim::RunUntilStopped());
  EXPECT_EQ(sim::Observed().reset, EfiResetCold);
}

TEST_F(FlashUtility, AsksForTheUpdateMethodWhenTheBoardOffersTheOnlineUpdate) {
  // Zeroed first, so the online update is the only item switched on. The variable has to be
  // written before the utility opens, because that is when the popup is decided.
  BoardItemControl control{};
  control.onlineUpdate = 1;
  WriteVariableAs({BoardItemControl::kName, BoardItemControl::kGuid},
                  EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS, control);
  Open();
  EXPECT_EQ(FindList(0), nullptr);  // the popup, over the page
  EXPECT_FALSE(GetApplication().IsExitRequested());
  // Esc cancels the update altogether: back to what started the utility, here nothing, without a question.
  Press(SCAN_ESC);
  EXPECT_TRUE(GetApplication().IsExitRequested());
  // Esc on the popup leaves at once, unlike Esc on the page, which asks first.
  EXPECT_TRUE(asked_.empty());
  EXPECT_EQ(ReadVariableAs<uint8_t>({kEnterLumoUpdateName, kEnterLumoUpdateGuid}), 0);
}

TEST_F(FlashUtility, LeavingARecoveryBootResets) {
  sim::SetBootMode(BOOT_IN_RECOVERY_MODE);
  Open();
  EXPECT_TRUE(told_.empty());
  // The first attempt to leave is answered no, the second yes, so the test sees both that the page
  // stays and that leaving resets.
  answers_ = {false, true};
  // Cancels the page as its own handler would. The displayed page is looked up on each call, so
  // the same function serves both attempts.
  const auto leave = [] { DisplayedPage->descriptor.As<PageBinding>()->cancel(DisplayedPage->descriptor); };
  Post(leave);
  EXPECT_FALSE(sim::Observed().reset);
  Post(leave);
  ASSERT_TRUE(sim::RunUntilStopped());
  EXPECT_EQ(sim::Observed().reset, EfiResetCold);
  EXPECT_THAT(asked_, ElementsAre("LumoFlash: Do you want to leave Lumo Flash 3?",
                                  "LumoFlash: Do you want to leave Lumo Flash 3?"));
}

}  // namespace

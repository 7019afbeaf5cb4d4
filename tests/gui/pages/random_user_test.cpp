// A seeded random user of the whole graphical setup: keys, clicks, drags and wheel turns, while drivers add and remove
// form sets. Nothing may crash, hang or trip the sanitizers, and leaving without saving keeps the store as it was but
// for what setup stores at once.
//
// BRIX_RANDOM_SEED and BRIX_RANDOM_INPUTS choose the run, and BRIX_RANDOM_TRACE prints every input. `./dev test
// gui/pages RandomUser` makes short runs; a long one, from the build folder:
//   BRIX_RANDOM_SEED=11 BRIX_RANDOM_INPUTS=200000 ./gui_pages_tests --gtest_filter=RandomUser.SurvivesAnyInput
#include <gmock/gmock.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <list>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "board/entries.h"
#include "driver/entry.h"
#include "engine/browser/browser.h"
#include "engine/browser/message_box.h"
#include "engine/strings/hii_strings.h"
#include "gui/binding/page_display.h"
#include "gui/binding/upcalls.h"
#include "gui/pages/dashboard.h"
#include "gui/pages/front_page.h"
#include "gui/pages/shell.h"
#include "platform/base/event.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/protocols/setup_signals.h"
#include "tests/firmware/clock.h"
#include "tests/firmware/display.h"
#include "tests/firmware/firmware.h"
#include "tests/firmware/keyboard.h"
#include "tests/firmware/mouse.h"
#include "tests/firmware/text_screen.h"
#include "tests/firmware/variables.h"
#include "tests/firmware/volume.h"
#include "tests/support/forms_builder.h"

namespace {

using namespace std::chrono_literals;

constexpr EFI_GUID kDriverFile = "B7A1C3E2-5D48-4F09-9C6E-2F81D0A4B653"_guid;
constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;

uint64_t FromEnvironment(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 0) : fallback;
}

// A form set of a driver that comes and goes: a few questions on one form, in a store of its own.
test::Ifr PassingFormSet(const EFI_GUID& guid, uint32_t questions) {
  test::Ifr forms;
  forms.FormSet(guid, 1).VarStore(1, guid, "Data", 8).Form(1, 2);
  for (uint16_t index = 0; index < questions; ++index) {
    const test::Question question{
        .prompt = 3, .id = static_cast<EFI_QUESTION_ID>(0x100 + index), .store = 1, .offset = index};
    if (index % 2) {
      forms.Numeric(question, 0, 200);
    } else {
      forms.Checkbox(question);
    }
  }
  return forms.End().End();
}

class PassingDriver {
 public:
  explicit PassingDriver(uint32_t number)
      : guid_{0x5A3C0000 + number, 0x11D2, 0x4E8B, {0x9A, 0x31, 0x6C, 0x52, 0x0E, 0x7F, 0x84, 0x1D}},
        driver_(PassingFormSet(guid_, 1 + number % 6), {Format(u"Passing %u", number), u"Its form", u"Value"}, guid_) {
    driver_.stores = {{u"Data", Bytes(8)}};
  }

 private:
  EFI_GUID guid_;
  test::FormDriver driver_;
};

// One kind of input, and how often the user makes it among the others.
enum class Input { kKey, kCharacter, kClick, kDrag, kWheel, kFormSetAdded, kFormSetRemoved };
constexpr std::pair<Input, int> kInputWeights[] = {
    {Input::kKey, 50},  {Input::kCharacter, 12},   {Input::kClick, 25},         {Input::kDrag, 6},
    {Input::kWheel, 4}, {Input::kFormSetAdded, 1}, {Input::kFormSetRemoved, 1},
};

constexpr EFI_SCAN_CODE kScanCodes[] = {SCAN_UP,   SCAN_DOWN, SCAN_LEFT, SCAN_RIGHT, SCAN_PAGE_UP, SCAN_PAGE_DOWN,
                                        SCAN_HOME, SCAN_END,  SCAN_ESC,  SCAN_F1,    SCAN_F2,      SCAN_F3,
                                        SCAN_F4,   SCAN_F5,   SCAN_F6,   SCAN_F7,    SCAN_F8,      SCAN_F9,
                                        SCAN_F10,  SCAN_F11,  SCAN_F12,  SCAN_DELETE};
constexpr char16_t kCharacters[] = u"\r\r\r\t\b +-09azAZ._/";

class RandomUser : public testing::Test {
 protected:
  RandomUser() : seed_(FromEnvironment("BRIX_RANDOM_SEED", 1)), random_(seed_) {
    sim::PowerOn();
    sim::Console().Install();
    sim::Keys().Install();
    sim::Mouse().Install();
    sim::Display().Install({{800, 600}, {kWidth, kHeight}}, 0);
    sim::Volume& volume = sim::Volume::Install(sim::ReadHostFile(BRIX_GENERATED_DIR "/brix.fv"));
    for (const auto entry : {board::VariablesEntry, board::ConsoleControlEntry, board::KeysEntry, board::KeyboardEntry,
                             board::PicturesEntry, board::HardwareEntry, board::FormsEntry}) {
      EXPECT_EQ(entry(gImageHandle, gST), EFI_SUCCESS);
    }
    const EFI_HANDLE image =
        volume.CreateImageHandle(kDriverFile, sim::ReadHostFile(BRIX_GENERATED_DIR "/strings.hii"));
    EXPECT_EQ(DriverEntry(image, gST), EFI_SUCCESS);
  }

  // Enters setup as the power-on flow does; when it ends, the machine has been reset or carries on booting.
  void EnterSetup() {
    ++entries_;
    sim::Observed().reset.reset();
    sim::Start([] { RunSetup(); });
    ASSERT_TRUE(Settle()) << "setup did not come up";
  }

  bool Settle() {
    const bool handled = sim::RunUntil([] { return sim::Stopped() || (sim::Keys().Empty() && sim::Mouse().Empty()); });
    sim::Run(std::chrono::milliseconds(random_() % 3 == 0 ? 200 : 10));
    return handled;
  }

  template <typename T, size_t N>
  T Pick(const T (&choices)[N]) {
    return choices[random_() % N];
  }
  int32_t Coordinate(int32_t limit) { return static_cast<int32_t>(random_() % limit); }

  Input NextInput() {
    int total = 0;
    for (const auto& [input, weight] : kInputWeights) total += weight;
    int roll = static_cast<int>(random_() % total);
    for (const auto& [input, weight] : kInputWeights) {
      if ((roll -= weight) < 0) return input;
    }
    return Input::kKey;
  }

  // Makes one input, and says what it was.
  std::string Make(Input input, bool mayLeave) {
    switch (input) {
      case Input::kKey: {
        EFI_SCAN_CODE key = Pick(kScanCodes);
        if (!mayLeave && (key == SCAN_F10 || key == SCAN_ESC)) key = SCAN_DOWN;
        sim::Keys().Press(key);
        return Format("key %u", key);
      }
      case Input::kCharacter: {
        const char16_t character = kCharacters[random_() % (std::size(kCharacters) - 1)];
        sim::Keys().Press(character);
        return Format("character %u", character);
      }
      case Input::kClick: {
        const int32_t x = Coordinate(kWidth), y = Coordinate(kHeight);
        sim::Mouse().Click(x, y);
        return Format("click %d,%d", x, y);
      }
      case Input::kDrag: {
        const int32_t x = Coordinate(kWidth), y = Coordinate(kHeight), toX = Coordinate(kWidth),
                      toY = Coordinate(kHeight);
        sim::Mouse().MoveTo(x, y);
        sim::Mouse().DragTo(toX, toY);
        return Format("drag %d,%d to %d,%d", x, y, toX, toY);
      }
      case Input::kWheel: {
        const PointerCode turn = random_() % 2 ? PointerCode::kWheelUp : PointerCode::kWheelDown;
        sim::Mouse().MoveTo(Coordinate(kWidth), Coordinate(kHeight));
        sim::Mouse().Wheel(turn);
        return "wheel";
      }
      case Input::kFormSetAdded: {
        if (passing_.size() >= 4) passing_.pop_front();
        const uint32_t number = ++formSets_;
        sim::After(0us, [this, number] { passing_.emplace_back(number); });
        return Format("form set %u added", number);
      }
      case Input::kFormSetRemoved:
        if (passing_.empty()) return "no form set to remove";
        sim::After(0us, [this] { passing_.pop_front(); });
        return "form set removed";
    }
    return "";
  }

  // Runs `count` inputs, entering setup again whenever it ends. The last inputs are in the failure's message.
  void Wander(uint64_t count, bool mayLeave = true) {
    const Watchdog watchdog(*this);
    for (uint64_t index = 0; index < count; ++index) {
      if (sim::Stopped()) {
        if (beforeEntry_) beforeEntry_();
        EnterSetup();
      }
      const std::string input = Make(NextInput(), mayLeave);
      Note(index, input);
      if (!Settle()) FAIL() << "no answer in the simulated time after " << Trail();
    }
  }

  // Runs `count` inputs in blocks of 250, each left with Esc and the discard; `first`, if given, stands in for the
  // first block.
  void WanderAndLeaveWithoutSaving(uint64_t count, const std::function<void()>& first = {});

  void Note(uint64_t index, const std::string& input) {
    const std::lock_guard lock(trailLock_);
    trail_.push_back(std::to_string(index) + ": " + input);
    if (trail_.size() > 12) trail_.pop_front();
    ++progress_;
    if (std::getenv("BRIX_RANDOM_TRACE")) std::fprintf(stderr, "%s\n", trail_.back().c_str());
  }

  std::string Trail() {
    const std::lock_guard lock(trailLock_);
    std::string text = "seed " + std::to_string(seed_) + ", the inputs:";
    for (const std::string& input : trail_) text += "\n  " + input;
    return text;
  }

  // Code that loops without waiting stops the simulated clock, so only the real one can tell.
  class Watchdog {
   public:
    explicit Watchdog(RandomUser& user) : thread_([this, &user] { Watch(user); }) {}
    ~Watchdog() {
      {
        const std::lock_guard lock(lock_);
        done_ = true;
      }
      wake_.notify_one();
      thread_.join();
    }

   private:
    void Watch(RandomUser& user) {
      uint64_t seen = ~uint64_t{0};
      std::unique_lock lock(lock_);
      while (!wake_.wait_for(lock, std::chrono::seconds(60), [this] { return done_; })) {
        if (user.progress_ == seen) {
          std::fprintf(stderr, "setup has not answered for a minute; %s\n", user.Trail().c_str());
          std::abort();
        }
        seen = user.progress_;
      }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
  };

  uint64_t seed_;
  std::mt19937_64 random_;
  std::list<PassingDriver> passing_;
  uint32_t formSets_ = 0;
  uint32_t entries_ = 0;
  // Called when setup has ended, before it is entered again.
  std::function<void()> beforeEntry_;
  std::mutex trailLock_;
  std::deque<std::string> trail_;
  std::atomic<uint64_t> progress_ = 0;
};

// What survives a power cut: the non-volatile variables, by name.
using StoredSettings = std::map<std::string, sim::StoredVariable>;

StoredSettings StoredNow() {
  StoredSettings stored;
  for (const sim::StoredVariable& variable : sim::Variables().variables) {
    if (variable.attributes & EFI_VARIABLE_NON_VOLATILE) stored[Narrow(variable.name)] = variable;
  }
  return stored;
}

// What setup stores as soon as it is chosen, and a discard keeps: the language, "Delete All" of the favourites, what
// the fans measured when the user had them calibrated, and the flash utility's request, which each of its starts
// clears.
bool StoredAtOnce(const std::string& name) {
  constexpr std::string_view kAtOnce[] = {"PlatformLang", "CheckFavDelAll", "FanCalibrateData", "FanCalibrateFlag",
                                          "EnterLumoUpdate"};
  return std::ranges::find(kAtOnce, name) != std::end(kAtOnce);
}

// Whether the dialog on the screen is the question of "Save as User Defaults", which stores its snapshot on OK.
bool AsksToSaveUserDefaults() {
  if (!DisplayedPage || DisplayedPage == CurrentPageRoot) return false;
  const std::u16string title = LoadDriverString(MessageBoxDescriptorTable[MSGBOX_SAVE_USER_DEFAULTS].title);
  bool asks = false;
  DisplayedPage->ForEach([&](const ItemNode& node) {
    const ItemBinding* binding = node.descriptor.As<ItemBinding>();
    asks |= binding && binding->text == title;
  });
  return asks;
}

std::vector<std::string> Differences(const StoredSettings& before, const StoredSettings& after) {
  std::vector<std::string> names;
  for (const auto& [name, variable] : after) {
    const auto old = before.find(name);
    if ((old == before.end() || old->second != variable) && !StoredAtOnce(name)) names.push_back(name);
  }
  for (const auto& [name, variable] : before) {
    if (!after.contains(name) && !StoredAtOnce(name)) names.push_back(name + " (deleted)");
  }
  return names;
}

// Inputs that once broke setup: the run that found each, replayed from a fresh start.
struct FoundFault {
  uint64_t seed;
  uint64_t count;
  const char* fault;
};

class MendedFault : public RandomUser, public testing::WithParamInterface<FoundFault> {};

TEST_P(MendedFault, StaysMended) {
  seed_ = GetParam().seed;
  random_.seed(seed_);
  EnterSetup();
  Wander(GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(
    RandomUser, MendedFault,
    testing::Values(FoundFault{1, 300,
                               "a tile container and its host fought over the host's height for ever, and the search "
                               "results were taken for a sliding form page"},
                    FoundFault{2, 5300, "the search results were taken for a form page that remembers its focus"},
                    FoundFault{7, 4300, "closing the search went back to a page of a form set that had gone"}));

// Esc on the shell, and the confirmation, discard the edits and go to the front page.
void RandomUser::WanderAndLeaveWithoutSaving(uint64_t count, const std::function<void()>& first) {
  struct Watch {
    StoredSettings before;
    bool saving = false;  // since `before` was taken
    bool discarded = false;
  } watch;
  const auto started = [](EFI_EVENT, void* watch) { static_cast<Watch*>(watch)->saving = true; };
  // A save that stays in setup writes nothing more; one that leaves may, and ends setup.
  const auto saved = [](EFI_EVENT, void* watch) { static_cast<Watch*>(watch)->before = StoredNow(); };
  const auto discarded = [](EFI_EVENT, void* watch) { static_cast<Watch*>(watch)->discarded = true; };
  Event saveStarted, saveDone, discard;
  saveStarted.NotifyOnProtocol(BEFORE_SAVE_SIGNAL_GUID, started, &watch);
  saveDone.NotifyOnProtocol(AFTER_SAVE_SIGNAL_GUID, saved, &watch);
  discard.NotifyOnProtocol(VALUES_DISCARDED_SIGNAL_GUID, discarded, &watch);
  // A confirmed "Save as User Defaults" saves its snapshot, and only that, at once; a discard keeps it.
  sim::Variables().beforeWrite = [&watch](const sim::StoredVariable& write) {
    if (write.name == u"UserDefaults" && AsksToSaveUserDefaults()) watch.before[Narrow(write.name)] = write;
    return EFI_SUCCESS;
  };
  const auto compare = [&](const char* when) {
    EXPECT_THAT(Differences(watch.before, StoredNow()), testing::IsEmpty()) << when << "; " << Trail();
  };
  const auto restart = [&] {
    if (!watch.saving) compare("setup ended without a save");
    watch = {StoredNow()};
  };
  beforeEntry_ = restart;

  EnterSetup();
  watch = {StoredNow()};
  for (uint64_t done = 0; done < count; done += 250) {
    if (done == 0 && first) {
      first();
    } else {
      Wander(250, /*mayLeave=*/false);
    }
    watch.discarded = false;
    // F7 now and then, since Esc does nothing on the dashboard. Nor does it on the start page, where the tiles may
    // have been dragged so that Enter finds no way back: there, after a while, the tiles in turn.
    // Esc in the shell asks whether to quit, and is answered at once: at a fixed pace the Esc after it would close the
    // question each time, and the next Enter open a form.
    bool asked = false;
    for (int tries = 0; tries < 60 && !watch.discarded && !sim::Stopped(); ++tries) {
      bool escaped = false;
      if (tries >= 12 && DisplayedPage == FrontPageRoot) {
        if (tries % 2) {
          sim::Keys().Press(CHAR_CARRIAGE_RETURN);
        } else {
          sim::Keys().Press(SCAN_RIGHT);
        }
      } else if (asked) {
        sim::Keys().Press(CHAR_CARRIAGE_RETURN);
      } else if (tries % 9 == 8) {
        sim::Keys().Press(SCAN_F7);
      } else if (tries % 4 == 3) {
        sim::Keys().Press(CHAR_CARRIAGE_RETURN);
      } else {
        sim::Keys().Press(SCAN_ESC);
        escaped = true;
      }
      Settle();
      asked = escaped && ShellRoot && CurrentPageRoot == ShellRoot && DisplayedPage != ShellRoot;
    }
    if (sim::Stopped()) continue;  // the next Wander compares
    if (!watch.discarded) {
      std::filesystem::create_directories("screenshots");
      sim::Display().SavePng("screenshots/random-user-not-left.png");
    }
    ASSERT_TRUE(watch.discarded) << "Esc did not leave setup, see random-user-not-left.png; " << Trail();
    compare("after Esc and the discard");
    watch = {StoredNow()};
  }
  // The last inputs may have ended setup too, and no entry after them compares.
  if (sim::Stopped() && !watch.saving) compare("setup ended without a save");
  beforeEntry_ = nullptr;
  sim::Variables().beforeWrite = nullptr;
}

TEST_F(RandomUser, LeavingWithoutSavingKeepsTheStore) {
  WanderAndLeaveWithoutSaving(FromEnvironment("BRIX_RANDOM_INPUTS", 3000));
}

// The run that found it. Changes to setup since lead the same seed elsewhere, so the test below shows the excuse
// itself; the run stays, as the others do, for what it still walks.
class MendedWatch : public RandomUser, public testing::WithParamInterface<FoundFault> {};

TEST_P(MendedWatch, StaysMended) {
  seed_ = GetParam().seed;
  random_.seed(seed_);
  WanderAndLeaveWithoutSaving(GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(RandomUser, MendedWatch,
                         testing::Values(FoundFault{101, 34250,
                                                    "a confirmed \"Save as User Defaults\" was taken for a change "
                                                    "that leaving without saving should have undone"}));

// The watch's one excuse, shown to happen: "Save as User Defaults" confirmed with OK stores its snapshot at once, and
// leaving without saving keeps it. Without the excuse the discard that follows counts it as a change left unsaved.
TEST_F(RandomUser, AConfirmedSaveAsUserDefaultsIsKeptByTheDiscard) {
  const auto stored = [] { return StoredNow().contains("UserDefaults"); };
  ASSERT_FALSE(stored());
  WanderAndLeaveWithoutSaving(500, [&] {
    sim::After(0us, [] { ShowConfirmDialog(MSGBOX_SAVE_USER_DEFAULTS, CONFIRM_SAVE_USER_DEFAULTS); });
    Settle();
    ASSERT_TRUE(AsksToSaveUserDefaults());
    sim::Keys().Press(CHAR_CARRIAGE_RETURN);  // OK
    Settle();
    ASSERT_TRUE(stored()) << "OK did not store the user defaults";
  });
  EXPECT_TRUE(stored());
}

// F4 could open an empty list of the light's states, which took no focus, so that no key could close it.
TEST_F(RandomUser, AnEmptyListNoLongerTrapsTheKeys) {
  seed_ = 12;
  random_.seed(seed_);
  WanderAndLeaveWithoutSaving(6500);
}

// Saves into a store that refuses every write, or that has no room left: each save that changed something says so,
// and whatever was stored before is still there, whole.
TEST_F(RandomUser, AStoreThatFailsLosesNothing) {
  const std::pair<const char*, std::function<void()>> kStores[] = {
      {"failing", [] { sim::Variables().beforeWrite = [](const sim::StoredVariable&) { return EFI_DEVICE_ERROR; }; }},
      {"full", [] { sim::Variables().capacity = 0; }},
  };
  uint32_t saves = 0;
  Event saved;
  saved.NotifyOnProtocol(
      BEFORE_SAVE_SIGNAL_GUID, [](EFI_EVENT, void* saves) { ++*static_cast<uint32_t*>(saves); }, &saves);
  for (const auto& [name, breakStore] : kStores) {
    SCOPED_TRACE(name);
    if (sim::Stopped()) EnterSetup();
    const StoredSettings before = StoredNow();
    const size_t failures = std::ranges::count(sim::Observed().debugLog, '\n');
    breakStore();
    Wander(FromEnvironment("BRIX_RANDOM_INPUTS", 3000) / 2);
    sim::Variables().beforeWrite = nullptr;
    sim::Variables().capacity = 256 * 1024;
    const StoredSettings after = StoredNow();
    for (const auto& [variable, stored] : before) {
      const auto now = after.find(variable);
      ASSERT_NE(now, after.end()) << variable << " was lost; " << Trail();
      EXPECT_EQ(now->second.data.size(), stored.data.size()) << variable << "; " << Trail();
    }
    EXPECT_GT(saves, 0u) << "the run never saved";
    EXPECT_NE(sim::Observed().debugLog.find("could not be saved"), std::string::npos) << failures;
  }
}

TEST_F(RandomUser, SurvivesAnyInput) {
  EnterSetup();
  const uint64_t count = FromEnvironment("BRIX_RANDOM_INPUTS", 3000);
  Wander(count);
  std::printf("seed %llu: %llu inputs in %u entries into setup\n", static_cast<unsigned long long>(seed_),
              static_cast<unsigned long long>(count), entries_);
}

}  // namespace

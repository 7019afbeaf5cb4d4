/*
 * Powers on a simulated machine, loads the setup driver into it and lets tests work the text setup
 * through keys and the screen. The constructor prepares the firmware, the board and the setup
 * data; Start then opens a page and runs the application as a simulated task. Press and Type send
 * keys and let that task catch up before they return. The focus functions press Down until they
 * reach a row, so they need Start first, while the functions that find a question need only the
 * constructor.
 */
#include "tests/textui/text_setup_fixture.h"

#include "board/entries.h"
#include "driver/entry.h"
#include "engine/browser/browser.h"
#include "engine/browser/questions.h"
#include "engine/strings/hii_strings.h"
#include "engine/vars/defaults.h"
#include "platform/base/text.h"
#include "post/boot/boot_options.h"
#include "post/screens/version_strings.h"
#include "tests/firmware/clock.h"
#include "tests/firmware/firmware.h"
#include "tests/firmware/keyboard.h"
#include "tests/firmware/volume.h"
#include "textui/app/layout.h"

using namespace std::chrono_literals;

namespace {

constexpr EFI_GUID kDriverFile = "B7A1C3E2-5D48-4F09-9C6E-2F81D0A4B653"_guid;

}  // namespace

TextSetupFixture::TextSetupFixture(std::vector<sim::TextScreen::Size> modes, const std::function<void()>& devices) {
  sim::PowerOn();
  sim::Console().Install(std::move(modes));
  sim::Keys().Install();
  sim::Volume& volume = sim::Volume::Install(sim::ReadHostFile(BRIX_GENERATED_DIR "/brix.fv"));
  for (const auto entry :
       {board::VariablesEntry, board::ConsoleControlEntry, board::KeysEntry, board::HardwareEntry, board::FormsEntry}) {
    EXPECT_EQ(entry(gImageHandle, gST), EFI_SUCCESS);
  }
  // The hook runs between the board's entry points and the driver's, so it can already write
  // variables, and whatever it attaches is there when the driver starts.
  if (devices) devices();
  const EFI_HANDLE image = volume.CreateImageHandle(kDriverFile, sim::ReadHostFile(BRIX_GENERATED_DIR "/strings.hii"));
  EXPECT_EQ(DriverEntry(image, gST), EFI_SUCCESS);
  PrepareSetupEntry();
  EXPECT_EQ(LoadSetupDataAndCaches(), EFI_SUCCESS);
  // As the power-on flow does, so that the title and version lines are filled in every language.
  BuildLanguageList();
  RefreshSignOnStrings();
  ApplyTextLayout();
}

// The task uses application_ through this object, so it has to end before the application is
// destroyed. The exit request is followed by a key, and the simulation runs until the task has
// stopped.
TextSetupFixture::~TextSetupFixture() {
  if (application_) {
    application_->RequestExit();
    sim::Keys().Press(SCAN_ESC);
    EXPECT_TRUE(sim::RunUntilStopped());
  }
  application_.reset();
}

// The page is set before the task starts, so Run opens on it. A failed assertion here ends only
// this function, and the calling test goes on.
void TextSetupFixture::Start(uint16_t formId) {
  application_ = std::make_unique<TextApplication>();
  ASSERT_EQ(application_->Initialize(), EFI_SUCCESS);
  const std::optional<uint16_t> page = PageOfForm(formId);
  ASSERT_TRUE(page) << "no form " << formId;
  application_->currentPage = *page;
  sim::Start([this] { application_->Run(); });
  Settle();
}

bool TextSetupFixture::Running() const { return !sim::Stopped(); }

std::optional<uint16_t> TextSetupFixture::PageOfForm(uint16_t formId) {
  for (const PageRecord& page : PageList) {
    // Form 0 stands for the first live page directly below the root; the root itself is left out
    // even if it is recorded as its own parent.
    if (page.IsLive() && (formId == 0 ? page.parent == kRootPage && page.number != kRootPage : page.formId == formId))
      return page.number;
  }
  return std::nullopt;
}

// Waits until the keys have been taken, then gives the task 200 ms of simulated time to act on the
// last one and draw. The check for a stopped task matters because a key that closes the setup
// leaves nobody to empty the queue.
void TextSetupFixture::Settle() {
  sim::RunUntil([] { return sim::Stopped() || sim::Keys().Empty(); });
  sim::Run(200ms);
}

void TextSetupFixture::Press(EFI_SCAN_CODE key, uint32_t modifiers) {
  sim::Keys().Press(key, modifiers);
  Settle();
}

void TextSetupFixture::Press(char16_t character) {
  sim::Keys().Press(character);
  Settle();
}

// Sends one key at a time and settles after each, since the input reader drops keys typed ahead.
void TextSetupFixture::Type(std::u16string_view text) {
  for (const char16_t character : text) Press(character);
}

const sim::TextScreen& TextSetupFixture::Screen() { return sim::Console(); }

std::string TextSetupFixture::Dump() { return sim::Console().Dump(); }

// Returns the whole row of the first match. If there is none, the test is marked as failed and the
// empty string lets the caller go on.
std::u16string TextSetupFixture::RowWith(std::u16string_view text) {
  const auto at = sim::Console().Find(text);
  EXPECT_TRUE(at) << Narrow(text) << " is not on the screen:\n" << Dump();
  return at ? sim::Console().Row(at->row) : std::u16string();
}

TextControlBase* TextSetupFixture::Focused() const {
  TextPage* page = ShownPage();
  TextFrame* main = page ? page->FrameOfType(FRAME_TYPE_MAIN) : nullptr;
  return main ? main->FocusedControl() : nullptr;
}

// Down goes round from the last control to the first, so the starting focus does not matter; the
// limit of 60 ends the search for a prompt that is not on the page.
bool TextSetupFixture::FocusPrompt(std::u16string_view prompt) {
  for (size_t step = 0; step < 60; ++step) {
    if (const TextControlBase* control = Focused()) {
      // The prompt token follows the two-byte opcode header.
      const uint16_t token = control->record.opcode.As<uint16_t>(2);
      if (LoadHiiString(control->record.handle, token) == prompt) return true;
    }
    Press(SCAN_DOWN);
  }
  return false;
}

bool TextSetupFixture::FocusQuestion(const ControlRecord& question) {
  for (size_t step = 0; step < 60; ++step) {
    if (const TextControlBase* control = Focused()) {
      // Question ids are unique only within one form set, so the handle is compared as well.
      if (control->record.handle == question.handle && control->record.questionId == question.questionId) return true;
    }
    Press(SCAN_DOWN);
  }
  return false;
}

// A question without a page gives 0, which Start takes as the first page below the root.
uint16_t TextSetupFixture::FormOf(const ControlRecord& question) {
  const PageRecord* page = GetPageInfo(question.page);
  return page ? page->formId : 0;
}

const ControlRecord* TextSetupFixture::FindControl(const std::function<bool(const ControlRecord&)>& matches) {
  for (const ControlRecord* control : LiveControls()) {
    // The opcode is tested first, so a predicate may read it without a check of its own.
    if (control->opcode && matches(*control)) return control;
  }
  return nullptr;
}

const ControlRecord* TextSetupFixture::FindQuestion(std::u16string_view prompt) {
  for (const ControlRecord* control : LiveControls()) {
    if (control->opcode && LoadHiiString(control->handle, IfrGetPromptToken(control->opcode)) == prompt) return control;
  }
  return nullptr;
}

uint64_t TextSetupFixture::CachedNumber(const ControlRecord& question) { return GetControlNumber(question); }

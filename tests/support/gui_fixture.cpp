#include "tests/support/gui_fixture.h"

#include <array>
#include <filesystem>

#include "board/entries.h"
#include "engine/browser/browser.h"
#include "gui/runtime/root_control.h"
#include "gui/runtime/session.h"
#include "platform/base/device_path.h"
#include "platform/base/format.h"
#include "platform/base/variable.h"
#include "post/boot/boot_options.h"
#include "tests/firmware/keyboard.h"
#include "tests/firmware/mouse.h"
#include "tests/support/engine_setup.h"
#include "tests/support/load_options.h"

using namespace std::chrono_literals;

namespace {

class PostedAction final : public CElementListener {
 public:
  explicit PostedAction(std::function<void()> action) : action_(std::move(action)) {
    AddRef();
    Schedule();
  }

  void Run() override {
    Release();
    action_();
  }

 private:
  std::function<void()> action_;
};

}  // namespace

sim::Volume& InstallGuiDevices(sim::GraphicsAdapter::Size screen) {
  sim::PowerOn();
  sim::Keys().Install();
  sim::Mouse().Install();
  sim::Display().Install({{800, 600}, screen}, 0);
  sim::Volume& volume = sim::Volume::Install(sim::ReadHostFile(BRIX_GENERATED_DIR "/brix.fv"));
  for (const auto entry : {board::ConsoleControlEntry, board::KeysEntry, board::KeyboardEntry, board::PicturesEntry}) {
    entry(gImageHandle, gST);
  }
  return volume;
}

void GuiUser::Settle() {
  sim::RunUntil([] { return sim::Stopped() || (sim::Keys().Empty() && sim::Mouse().Empty()); });
  sim::Run(10ms);
}

void GuiUser::Wait(std::chrono::milliseconds time) { sim::Run(time); }

void GuiUser::Press(EFI_SCAN_CODE key, uint32_t modifiers) {
  sim::Keys().Press(key, modifiers);
  Settle();
}

void GuiUser::Press(char16_t character, uint32_t modifiers) {
  sim::Keys().Press(character, modifiers);
  Settle();
}

// One at a time, as the loop drops the keys that pile up.
void GuiUser::Type(std::u16string_view text) {
  for (const char16_t character : text) Press(character);
}

void GuiUser::MoveTo(gfx::Point point) {
  sim::Mouse().MoveTo(point.x, point.y);
  Settle();
}

void GuiUser::ButtonDown() {
  sim::Mouse().Press();
  Settle();
}

void GuiUser::ButtonUp() {
  sim::Mouse().Release();
  Settle();
}

void GuiUser::Click(gfx::Point point) {
  MoveTo(point);
  ButtonDown();
  ButtonUp();
}

void GuiUser::Drag(gfx::Point from, gfx::Point to) {
  // Too few steps to fling what is dragged.
  MoveTo(from);
  ButtonDown();
  MoveTo({(from.x + to.x) / 2, (from.y + to.y) / 2});
  MoveTo(to);
  ButtonUp();
}

gfx::Point GuiUser::Center(const CElement* element) {
  return {element->GetScreenX() + element->GetWidth() / 2, element->GetScreenY() + element->GetHeight() / 2};
}

void GuiUser::Post(std::function<void()> action) {
  new PostedAction(std::move(action));
  Settle();
}

gfx::Color GuiUser::ScreenPixel(int32_t x, int32_t y) { return sim::Display().Pixel(x, y) | gfx::kBlack; }

void GuiUser::Screenshot(const std::string& name) {
  Settle();
  std::filesystem::create_directories("screenshots");
  sim::Display().SavePng("screenshots/" + name + ".png");
}

GuiFixture::GuiFixture(sim::GraphicsAdapter::Size screen) : volume_(InstallGuiDevices(screen)) { EnterGui(); }

GuiFixture::~GuiFixture() { LeaveGui(); }

void GuiFixture::EnterGui() {
  ASSERT_EQ(StartGui(), EFI_SUCCESS);
  sim::Start([] { GetApplication().Run(); });
  Settle();
}

void GuiFixture::LeaveGui() {
  ASSERT_TRUE(sim::RunUntil([] {
    GetApplication().RequestExit();
    GetApplication().RequestModalExit();
    return sim::Stopped();
  }));
  ShutdownGui();
}

CElement* GuiFixture::Root() { return GetRootControl().GetElement(); }

CElement* GuiFixture::AddElement(CElement* parent, gfx::Rect area, gfx::Color background) {
  CElement* element = CElement::Create(parent);
  Place(element, area);
  if (background != gfx::kTransparent) element->SetBackgroundColor(background);
  return element;
}

void GuiFixture::Place(CElement* element, gfx::Rect area) {
  element->SetPosition({area.left, area.top});
  element->SetWidth(area.Width());
  element->SetHeight(area.Height());
}

void SetupScreens::PowerOn(bool withLanguages) {
  InstallGuiDevices();
  EXPECT_EQ(test::StartDriver(), EFI_SUCCESS);
  if (withLanguages) BuildLanguageList();
}

void SetupScreens::EnterSetup() {
  sim::Start([] { RunSetup(); });
  Settle();
}

bool SetupScreens::LeaveSetup() {
  return sim::RunUntil([] {
    GetApplication().RequestExit();
    return sim::Stopped();
  });
}

void SetupScreens::AddBootOptions() {
  const Bytes path = AddDevicePathNode({}, MakeNode(MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP, ElementBytes(u"\\os.efi")));
  for (const uint16_t number : {1, 2}) {
    WriteVariable({Format(u"Boot%04X", number).c_str(), EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime,
                  test::LoadOption(LOAD_OPTION_ACTIVE, Format(u"OS %d", number), path, u""));
  }
  WriteVariableAs({u"BootOrder", EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime, std::array<uint16_t, 2>{1, 2});
  ASSERT_EQ(ScanBootOptions(), EFI_SUCCESS);
}

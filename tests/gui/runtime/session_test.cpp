#include <gmock/gmock.h>

#include <malloc.h>

#include "gui/runtime/animation.h"
#include "gui/runtime/image_store.h"
#include "gui/runtime/pointer_cursor.h"
#include "gui/runtime/text_label.h"
#include "gui/runtime/timer_manager.h"
#include "platform/base/protocol.h"
#include "tests/firmware/display.h"
#include "tests/firmware/firmware.h"
#include "tests/firmware/text_screen.h"
#include "tests/support/gui_fixture.h"
#include "textui/screen/console.h"

namespace {

using namespace std::chrono_literals;

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer's runtime, whose headers need not be installed.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

void Place(CElement* element, gfx::Rect area) {
  element->SetPosition({area.left, area.top});
  element->SetWidth(area.Width());
  element->SetHeight(area.Height());
}

// A page with a bit of everything that a visit can hold on to: text of every language with glow and blur, a picture,
// an animation and a timer.
class Sampler final : public CControl, CAnimationListener {
 public:
  explicit Sampler(CElement* parent) : CControl(parent) {
    constexpr const char16_t* kTexts[] = {u"Enter Setup",   u"Accéder à la configuration",
                                          u"進入設定",      u"进入设置",
                                          u"セットアップ",  u"Setup öffnen",
                                          u"Configuración", u"Войти в настройки",
                                          u"설정 →←↑↓ 40°’"};
    CElement* page = GetElement();
    int32_t top = 0;
    for (const char16_t* text : kTexts) {
      auto* label = CreateControl<CTextLabel>(page);
      Place(label->GetElement(), {0, top, 400, top + 40});
      label->SetText(text);
      label->SetGlow(2, gfx::kBlack);
      label->SetTextBlur(top % 80 == 0 ? 2 : 0);
      top += 40;
    }
    picture_ = CElement::Create(page);
    Place(picture_, {500, 100, 564, 164});
    picture_->SetImageById(DefaultImageSetGuid, static_cast<uint16_t>(CursorShape::kHand));
    picture_->ShowImage(true);
    turning_.SetRepeat(true);
    turning_.Start();
    timer_ = GetTimerManager().AddElementTimer(page, 1, 7);
  }

  void OnTimer(int32_t) override { ++ticks; }
  int ticks = 0;

 private:
  void OnAnimationStep(uint32_t, double value) override { picture_->SetRotation(static_cast<int32_t>(360 * value)); }

  CElement* picture_;
  CAnimation turning_{this, 500};
  TimerHandle timer_;
};

using Session = GuiFixture;

// Under the sanitizers each visit must give back all that it took, of the firmware's pool and of the heap. The first
// visit fills what lasts for the life of the driver, such as the decoded pictures.
TEST_F(Session, EachVisitGivesBackAllTheMemoryThatItTook) {
  constexpr size_t kSlack = 4096;
  std::vector<size_t> heap, pool;
  for (int visit = 0; visit < 6; ++visit) {
    auto* sampler = CreateControl<Sampler>(Root());
    Place(sampler->GetElement(), {0, 0, 1024, 768});
    Settle();
    for (gfx::Point point : {gfx::Point{100, 100}, {600, 130}, {900, 700}}) MoveTo(point);
    Click({520, 120});
    Wait(300ms);
    EXPECT_GT(sampler->ticks, 0);
    LeaveGui();
    sim::Display().drawn = {};  // the simulator's own record of what was sent to the screen
    heap.push_back(HeapInUse());
    pool.push_back(sim::AllocationCount());
    EnterGui();
  }
  // The test's own machinery moves the heap by a few bytes; a visit that stays behind would take a screen's worth.
  EXPECT_THAT(std::vector(heap.begin() + 2, heap.end()), testing::Each(testing::Le(heap[1] + kSlack)));
  EXPECT_THAT(std::vector(pool.begin() + 1, pool.end()), testing::Each(pool[0]));
}

// Setup takes a mode 1024 pixels wide behind the text console, and a boot from setup lays the console out again.
TEST_F(Session, TakingAnotherModeLeavesTheConsoleToBeLaidOutAgain) {
  LeaveGui();
  sim::Console().Install();
  auto* graphics = LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>();
  for (const uint32_t mode : {1u, 0u}) {
    ASSERT_EQ(graphics->SetMode(graphics, mode), EFI_SUCCESS);
    SelectTextMode();
    EnterGui();
    EXPECT_EQ(ConsoleModeIsStale(), mode == 0) << "from mode " << mode;
    LeaveGui();
  }
  EnterGui();
}

}  // namespace

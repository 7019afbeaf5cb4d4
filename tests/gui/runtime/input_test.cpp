#include <gmock/gmock.h>

#include "gui/runtime/compositor.h"
#include "gui/runtime/element_listener.h"
#include "gui/runtime/input_dispatcher.h"
#include "gui/runtime/kinetic_scroller.h"
#include "gui/runtime/resize_tracker.h"
#include "tests/firmware/keyboard.h"
#include "tests/firmware/mouse.h"
#include "tests/gui/runtime/probe.h"

namespace {

using namespace std::chrono_literals;
using testing::Contains;
using testing::ElementsAre;
using testing::StartsWith;

class Input : public ProbeFixture {
 protected:
  CApplication& app_ = GetApplication();
  Probe* a_ = AddProbe(Root(), "a", {0, 0, 100, 100});
  Probe* b_ = AddProbe(Root(), "b", {100, 0, 200, 100});
};

TEST_F(Input, AClickMovesTheFocusFirst) {
  app_.FocusFirst();
  MoveTo({50, 50});
  Click({110, 20});
  EXPECT_THAT(log_, ElementsAre("a focus", "a enter", "a leave", "b enter", "b down", "a up elsewhere", "b up",
                                "a blur", "b focus", "b click 10,20", "b enter"));
}

TEST_F(Input, OnlyAStillReleaseNearThePressClicks) {
  const auto clicks = [&](const std::function<void()>& gesture) {
    log_.clear();
    GetInputDispatcher().OnButtonDown({50, 50});
    gesture();
    EXPECT_THAT(log_, Contains("a up"));
    return testing::Value(log_, Contains(StartsWith("a click")));
  };
  EXPECT_TRUE(clicks([] { GetInputDispatcher().OnButtonUp({70, 30}); }));
  EXPECT_FALSE(clicks([] { GetInputDispatcher().OnButtonUp({71, 50}); }));
  EXPECT_FALSE(clicks([] { GetApplication().ReleasePointerListeners(); }));
  EXPECT_FALSE(clicks([] {
    GetInputDispatcher().OnMove({51, 50});
    GetInputDispatcher().OnButtonUp({50, 50});
  }));
  app_.SetFocus(b_->GetElement());
  EXPECT_FALSE(clicks([] { GetInputDispatcher().OnButtonUp({-5, -5}); }));
}

// A page that goes away, or a tree that is built anew, ends the hover look of the element under the pointer: the
// element may be on a page that comes back.
TEST_F(Input, APageChangeEndsTheHover) {
  for (void (CApplication::*change)() : {&CApplication::ReleasePointerListeners, &CApplication::ClearHover}) {
    MoveTo({50, 50});
    log_.clear();
    (app_.*change)();
    MoveTo({150, 50});
    MoveTo({250, 50});
    EXPECT_THAT(log_, ElementsAre("a leave", "b enter", "b leave"));
  }
}

TEST_F(Input, HitTestsHonourOrderTargetsAndClipping) {
  CElement* cover = AddElement(Root(), {0, 0, 200, 100});
  CElement* stray = AddProbe(a_->GetElement(), "stray", {0, 150, 10, 160})->GetElement();
  EXPECT_EQ(Root()->HitTest(5, 5, HitFilter::kAnyElement), cover);
  EXPECT_EQ(Root()->HitTest(5, 5, HitFilter::kPointerTargets), a_->GetElement());
  EXPECT_EQ(Root()->HitTest(5, 155, HitFilter::kPointerTargets), stray);
  a_->GetElement()->SetClipChildren(true);
  EXPECT_EQ(Root()->HitTest(5, 155, HitFilter::kPointerTargets), Root());
}

// Of the keys that piled up before a pass, the repeats of the one read are dropped, and the others are kept in order;
// a typed character is never taken for a repeat.
TEST_F(Input, KeysClimbFromTheFocusAndPiledUpRepeatsAreDropped) {
  GetCompositor().SetCurrentPageElement(b_->GetElement());
  CElement* inner = AddProbe(a_->GetElement(), "inner")->GetElement();
  a_->usesKeys = true;
  sim::Keys().Type(u"\r\b\b\bss\r\b");
  Settle();
  app_.SetFocus(inner);
  sim::Mouse().Wheel(PointerCode::kWheelDown);
  Settle();
  std::erase(log_, "a enter");
  EXPECT_THAT(TakeLog(), ElementsAre("b key 9", "b key 12", "b key 14", "b key 14", "b key 9", "b key 12",
                                     "inner focus", "inner key 4", "a key 4"));

  app_.SetFocus(b_->GetElement());
  b_->GetElement()->SetFocusRedirect(true);
  log_.clear();
  Press(SCAN_ESC);
  EXPECT_THAT(log_, ElementsAre("inner key 13"));
}

// What piled up during slow work is dropped whole: also a click where the pointer already rests, whose first report
// repeats the one before it, and what follows it. A button still held when the work ends clicks nothing on release.
TEST_F(Input, DroppingWhatWasTypedAheadTakesEveryWaitingReport) {
  a_->usesKeys = true;
  app_.FocusFirst();
  MoveTo({150, 50});
  log_.clear();
  sim::Keys().Type(u"\rx");
  sim::Mouse().Click(150, 50);
  sim::Mouse().Click(50, 50);
  sim::Mouse().Press();
  app_.DropTypedAhead();
  EXPECT_TRUE(sim::Keys().Empty());
  EXPECT_TRUE(sim::Mouse().Empty());
  sim::Mouse().Release();
  Settle();
  EXPECT_THAT(log_, testing::Not(Contains(testing::AnyOf(StartsWith("a key"), StartsWith("a down"),
                                                         StartsWith("a click"), StartsWith("b click")))))
      << testing::PrintToString(log_);
}

// What the next reader of the console gets once the loop has ended.
std::u16string KeysLeftForTheNextReader() {
  std::u16string keys;
  EFI_INPUT_KEY key;
  while (!EFI_ERROR(gST->ConIn->ReadKeyStroke(gST->ConIn, &key))) keys += key.UnicodeChar;
  return keys;
}

class ExitLater final : public CElementListener {
 public:
  ExitLater() {
    AddRef();
    Schedule();
  }
  void Run() override {
    Release();
    GetApplication().RequestExit();
  }
};

// Setup may end on a key that came with others behind it: those are for the boot, a loader or the text prompt, and
// the loop takes none of them, whether the key ends it at once, through work that runs later in the pass, or from a
// dialog that it opened, or starts a loader from its handler, as Boot Override does.
TEST_F(Input, TheKeysBehindTheOneThatEndsTheLoopStayQueued) {
  std::u16string read;
  const std::pair<const char16_t*, std::function<void()>> endings[] = {
      {u"\rxy", [] { GetApplication().RequestExit(); }},
      {u"\rxy", [] { new ExitLater; }},
      {u"\rnxy",
       [] {
         GetApplication().RunModal();
         GetApplication().RequestExit();
       }},
      {u"\rxy",
       [&read] {
         read = KeysLeftForTheNextReader();
         GetApplication().RequestExit();
       }},
  };
  for (const auto& [typed, ending] : endings) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(typed)));
    app_.FocusFirst();
    a_->usesKeys = true;
    a_->reaction = [&, ending](const std::string& event) {
      const char16_t key = app_.GetLastKey().unicodeChar;
      if (key == u'\r' && event.starts_with("key")) ending();
      if (key == u'n' && event.starts_with("key")) app_.RequestModalExit();
    };
    sim::Keys().Type(typed);
    ASSERT_TRUE(sim::RunUntilStopped());
    read += KeysLeftForTheNextReader();
    EXPECT_EQ(std::exchange(read, {}), u"xy");
    LeaveGui();
    EnterGui();
    a_ = AddProbe(Root(), "a", {0, 0, 100, 100});
  }
}

TEST_F(Input, TheFocusOrderFollowsItsEdits) {
  CElement *a = a_->GetElement(), *b = b_->GetElement(), *c = AddProbe(Root(), "c")->GetElement();
  CElement* extra[] = {CElement::Create(Root()), CElement::Create(Root())};
  const auto order = [&] {
    std::vector<CElement*> elements;
    app_.FocusFirst();
    for (auto kind = FocusNeighbour::kFocused; CElement* next = app_.FindFocusNeighbour(kind);
         kind = FocusNeighbour::kNext) {
      app_.SetFocus(elements.emplace_back(next));
    }
    return elements;
  };
  app_.AddFocusable(b, false);
  EXPECT_THAT(order(), ElementsAre(a, c));
  app_.SetFocus(b);
  EXPECT_EQ(app_.FindFocusNeighbour(FocusNeighbour::kFocused), c);
  EXPECT_EQ(app_.FindFocusNeighbour(FocusNeighbour::kPrevious), a);

  app_.AddFocusable(b, true);
  app_.ReorderFocus(std::array{c, b});
  app_.InsertFocusAfter(b, extra);
  EXPECT_THAT(order(), ElementsAre(a, c, b, extra[0], extra[1]));
  app_.RemoveFocusAfter(b, extra);
  EXPECT_EQ(app_.FindFocusNeighbour(FocusNeighbour::kFocused), nullptr);
  Root()->RemoveChild(c);
  EXPECT_THAT(order(), ElementsAre(a, b));
}

TEST_F(Input, AControlMayRemoveItselfAndOpenADialogFromItsOwnHandler) {
  a_->reaction = [&](const std::string& event) {
    if (event != "up") return;
    Root()->RemoveChild(a_->GetElement());
    app_.RunModal();
  };
  Click({50, 50});
  log_.clear();
  Root()->RemoveChild(AddProbe(Root(), "dialog's")->GetElement());
  Settle();
  EXPECT_THAT(TakeLog(), ElementsAre("dialog's destroyed"));

  app_.RequestModalExit();
  Settle();
  EXPECT_THAT(log_, ElementsAre("a up", "a destroyed"));
}

TEST_F(Input, AQuickDragFlingsToASnapPointWithinItsLimits) {
  CElement* content = AddElement(Root(), {300, 0, 400, 100});
  CKineticScroller scroller(DragAxis::kVertical, content);
  scroller.SetSnapSteps({0, 100});
  const auto drag = [&](int steps) {
    content->SetY(0);
    MoveTo({350, 50});
    scroller.BeginDrag();
    for (int step = 1; step <= steps; ++step) {
      sim::Advance(20ms);
      sim::Mouse().MoveTo(360, 50 + 14 * step);  // 700 pixels a second
      app_.PollPointer();
    }
    scroller.EndDrag();
    Wait(1s);
    return content->GetY();
  };
  EXPECT_EQ(drag(4), 56);
  EXPECT_EQ(drag(6), 300);  // 84 + 175
  scroller.SetFlingLimits({.maxY = 120});
  EXPECT_EQ(drag(6), 120);
  EXPECT_EQ(content->GetX(), 300);
}

TEST_F(Input, AResizeFollowsThePointerUntilThePageChanges) {
  CResizeTracker tracker(b_->GetElement());
  tracker.SetLimits({.minX = 80});
  MoveTo({200, 100});
  tracker.BeginResize();
  MoveTo({150, 130});
  app_.ReleasePointerListeners();
  MoveTo({400, 400});
  EXPECT_EQ(b_->GetElement()->GetScreenRect(), (gfx::Rect{100, 0, 180, 130}));
}

}  // namespace

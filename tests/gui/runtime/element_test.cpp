/*
 * Builds small element trees under the fixture's root and checks geometry, change events, focus
 * links, timers and animations against worked numbers. Setters act on the tree directly, while
 * listeners wait for the queue and timers for a pass of the application. Time comes from the
 * simulated clock, which moves when a test advances it or waits, so tick counts can be exact and
 * eased values need a small tolerance. Probes write their events to the fixture's shared log_, so
 * a test clears or takes it before the part it wants to judge.
 */
#include <gmock/gmock.h>

#include "gui/runtime/animation.h"
#include "gui/runtime/timer_manager.h"
#include "tests/firmware/firmware.h"
#include "tests/gui/runtime/probe.h"

namespace {

using namespace std::chrono_literals;
using testing::DoubleNear;
using testing::ElementsAre;

using Element = ProbeFixture;

TEST_F(Element, AlignsSizesAndScrollsItself) {
  CElement* parent = AddElement(Root(), {10, 10, 210, 110});
  CElement* child = AddElement(parent, {0, 0, 101, 40});
  child->SetHorizontalAlign(Alignment::kCenter);
  child->SetMarginY(5);
  child->SetVerticalAlign(Alignment::kEnd);
  // The parent is 200 by 100 at 10,10. Centring gives (200 - 101) / 2 = 49, rounded down, so x is
  // 59; the end alignment gives 100 - 40 - 5 = 55, so y is 65.
  EXPECT_EQ(child->GetScreenRect(), gfx::Rect::FromSize(59, 65, 101, 40));
  parent->SetWidth(301);
  EXPECT_EQ(child->GetX(), 100);
  // Aligned before it had a parent, and aligned in it from then on.
  CElement* loose = CElement::Create(nullptr);
  Place(loose, {0, 0, 20, 20});
  loose->SetHorizontalAlign(Alignment::kEnd);
  CElement* frame = AddElement(Root(), {0, 0, 100, 50});
  frame->AppendChild(loose);
  frame->SetWidth(201);
  EXPECT_EQ(loose->GetX(), 181);

  CElement* box = AddElement(parent, {0, -30, 0, -30});
  // A hidden child must not count towards the automatic size, or the box would become 500 wide.
  AddElement(box, {0, 0, 500, 500})->SetVisible(false);
  box->SetAutoSize(true);
  box->SetAutoSizePaddingA(2);
  AddElement(box, {10, 20, 40, 60});
  parent->SetClipChildren(true);
  box->ScrollIntoView();
  // The visible child ends at 40,60 and the padding adds 2 to the width alone, hence 42 by 60. The
  // box began 30 above the parent's top edge and ends level with it.
  EXPECT_EQ(box->GetScreenRect(), gfx::Rect::FromSize(10, 10, 42, 60));
}

TEST_F(Element, OnlyARealChangeLaysOutAndListenersRunOnceNewestFirst) {
  struct CountingLayout : CLayout {
    void LayOut(CElement*) override { ++runs; }
    int runs = 0;
  };
  CElement* child = AddElement(Root(), {1, 1, 9, 9});
  const auto layout = MakeRef<CountingLayout>();
  Root()->SetLayout(layout);
  Place(child, {1, 1, 9, 9});
  child->SetVisible(true);
  // The one run comes from setting the layout; placing the child where it already is and showing
  // it while visible add none.
  EXPECT_EQ(layout->runs, 1);

  child->AddListener(child, ELEMENT_CHANGE_X, [&] { log_.push_back("old"); });
  child->AddListener(child, ELEMENT_CHANGE_Y, [&] { log_.push_back("woken"); });
  child->AddListener(child, ELEMENT_CHANGE_X, [&] {
    log_.push_back("new");
    // The child's y is 1 already, so this causes no further layout, yet it still wakes the Y
    // listener. That one is queued during the run, and so comes after "old".
    child->SetY(1);
  });
  child->SetX(2);
  child->SetX(3);
  GetListenerQueue().RunScheduled();
  // One run from before and one for each SetX. The X listeners, in contrast, run once for both
  // changes.
  EXPECT_EQ(layout->runs, 3);
  EXPECT_THAT(log_, ElementsAre("new", "old", "woken"));
}

// Inside a batch an element that follows its children measures them once, at the end; one that has gone is skipped.
TEST_F(Element, ABatchMeasuresOnceAtTheEndOfTheOutermost) {
  CElement* column = AddElement(Root(), {0, 0, 0, 0});
  column->SetAutoSize(true);
  CElement* gone = AddElement(Root(), {0, 0, 0, 0});
  gone->SetAutoSize(true);
  {
    const LayoutBatch outer;
    {
      const LayoutBatch inner;
      for (int i = 0; i < 4; ++i) AddElement(column, {0, 30 * i, 100 + i, 30 * i + 25});
      AddElement(gone, {0, 0, 10, 10});
      Root()->RemoveChild(gone);
    }
    // The end of the inner batch measures nothing while the outer one is open.
    EXPECT_EQ(column->GetWidth(), 0);
    column->GetLastChild()->SetHeight(40);
    EXPECT_EQ(column->GetHeight(), 0);
  }
  // The widest row is the last, 100 + 3. It starts at 90 and was made 40 high within the batch, so
  // the height is 130 and not the 115 it was added with.
  EXPECT_EQ(column->GetWidth(), 103);
  EXPECT_EQ(column->GetHeight(), 130);
  // Outside a batch it follows at once again.
  column->GetFirstChild()->SetWidth(200);
  EXPECT_EQ(column->GetWidth(), 200);
}

TEST_F(Element, LinksSteerFocusSearchAndSelectionUntilTheirTargetGoes) {
  CElement* list = CElement::Create(Root());
  CElement* first = AddProbe(list, "first")->GetElement();
  CElement* group = CElement::Create(list);
  CElement* last = AddProbe(group, "last")->GetElement();
  EXPECT_EQ(CElement::FindFocusable(list), first);
  EXPECT_EQ(CElement::FindFocusableBackward(list), last);

  list->SetLinkedElement(group);
  group->SetLinkedElement(last);
  list->SetTrackingSelection(true);
  list->UpdateSelection();
  // Links are followed in a chain, from list to group to last, and win over the tree order that
  // found "first" above.
  EXPECT_EQ(CElement::FindFocusable(list), last);
  EXPECT_TRUE(last->IsSelected());

  list->RemoveChild(group);
  Settle();
  list->UpdateSelection();
  // Both the selection and the focus search must forget the removed group, since the list's link
  // led into it.
  EXPECT_EQ(list->GetSelectedElement(), nullptr);
  EXPECT_EQ(CElement::FindFocusable(list), first);
}

TEST_F(Element, TimersCatchUpWithinBoundsAndEndWithTheirOwner) {
  int ticks = 0;
  CElement* owner = CElement::Create(Root());
  const TimerHandle timer = GetTimerManager().AddCallbackTimer(owner, 1, [&] { ++ticks; });
  const auto ticksAfter = [&](sim::Duration pause) {
    sim::Advance(pause);
    GetApplication().RunPeriodicTimers();
    // Reading the count also resets it, so each expectation sees the ticks of its own pause.
    return std::exchange(ticks, 0);
  };
  EXPECT_EQ(ticksAfter(350ms), 3);
  // A period of 1 is 100 ms here. The 50 ms left over from the first pause are kept, so another 50
  // complete the fourth tick.
  EXPECT_EQ(ticksAfter(50ms), 1);
  // An hour would owe 36000 ticks; the catch-up stops at 10.
  EXPECT_EQ(ticksAfter(1h), 10);
  Root()->RemoveChild(owner);
  EXPECT_EQ(ticksAfter(1s), 0);
}

TEST_F(Element, ATickThatOpensADialogIsNotReplayedInsideIt) {
  int ticks = 0;
  const TimerHandle timer = GetTimerManager().AddCallbackTimer(Root(), 3, [&] {
    ++ticks;
    // The nested pass stands in for a dialog's loop. The tick in progress must not count as still
    // due there, or it would call itself again; 950 ms at 300 ms a tick leave exactly 3.
    GetApplication().RunSinglePass();
  });
  Wait(950ms);
  EXPECT_EQ(ticks, 3);
}

TEST_F(Element, AnimationsFollowTheClock) {
  struct Listener : CAnimationListener {
    void OnAnimationStep(uint32_t, double eased) override { value = eased; }
    void OnAnimationFinish(uint32_t) override { ++finishes; }
    double value = 0;
    int finishes = 0;
  } listener;
  const auto valueAfter = [&](std::chrono::milliseconds time) {
    Wait(time);
    return listener.value;
  };
  CAnimation animation(&listener, 400, EaseOutQuad);
  animation.Start();
  // Half of the 400 ms have passed, and easing out gives 1 - 0.5 * 0.5 = 0.75.
  EXPECT_THAT(valueAfter(200ms), DoubleNear(0.75, 0.02));
  animation.Stop();
  Wait(300ms);
  animation.Resume();
  // The 300 ms spent stopped do not count: the animation is at 300 of 400 ms, so 1 - 0.25 * 0.25 =
  // 0.9375.
  EXPECT_THAT(valueAfter(100ms), DoubleNear(0.94, 0.02));
  EXPECT_EQ(valueAfter(500ms), 1);
  EXPECT_EQ(listener.finishes, 1);

  animation.SetAutoReverse(true);
  animation.Start();
  // After 400 ms forward and 300 back it stands at a quarter of the way, so 1 - 0.75 * 0.75 =
  // 0.4375.
  EXPECT_THAT(valueAfter(700ms), DoubleNear(0.44, 0.03));
}

TEST_F(Element, LeavingDestroysEverythingThatTheVisitMade) {
  size_t allocations = 0;
  for (int visit = 0; visit < 3; ++visit) {
    AddProbe(AddProbe(Root(), "page", {0, 0, 1024, 768})->GetElement(), "item");
    AddProbe(nullptr, "orphan");
    GetApplication().FocusFirst();
    // The button stays down while the GUI is left, so a press in progress must not keep an element
    // alive either.
    ButtonDown();
    log_.clear();
    LeaveGui();
    EXPECT_THAT(TakeLog(), testing::UnorderedElementsAre("page destroyed", "item destroyed", "orphan destroyed"));
    // The first visit sets the mark, so whatever is allocated once and kept is not taken for a
    // leak; later visits must come back to the same count.
    if (visit == 0) allocations = sim::AllocationCount();
    EXPECT_EQ(sim::AllocationCount(), allocations);
    EnterGui();
    ButtonUp();
  }
}

}  // namespace

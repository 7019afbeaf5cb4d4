#include "gui/widgets/label_widget.h"
#include "gui/widgets/notifications.h"
#include "tests/gui/widgets/widget_fixture.h"

namespace {

using Widget = WidgetFixture;

// Writes down the notifications that its children post.
class Listener : public CWidget {
 public:
  using CWidget::CWidget;
  void OnNotify(WIDGET_NOTIFY code) override { codes.push_back(code); }
  std::vector<uint32_t> codes;
};

TEST_F(Widget, StartsWithoutAPanelAndTakesItsProperties) {
  auto* widget = CreateControl<CWidget>(Root());
  CElement* element = widget->GetElement();
  EXPECT_FALSE(element->GetOwnerPaintFlag1() || element->GetOwnerPaintFlag2() || element->GetOwnerPaintFlag3());
  EXPECT_EQ(widget->GetPanel().inset, 3);
  EXPECT_EQ(widget->GetPanel().fill, 0u);

  auto* base = CreateControl<CWidgetBase>(Root());
  EXPECT_EQ(base->GetPanel().inset, 10);
  EXPECT_EQ(base->GetPanel().fill, 0x80FFFFFFu);
  EXPECT_EQ(base->GetElement()->GetMarginX(), 30);

  widget->ApplyProperties(std::vector<ItemProperty>{{PROP_X, 10},
                                                    {PROP_WIDTH, 200},
                                                    {PROP_HEIGHT, 100},
                                                    {PROP_PADDING_X, 8},
                                                    {PROP_PAINT_FILL, true},
                                                    {PROP_FILL_COLOR, 0xFF112233},
                                                    {PROP_FOCUS_FILL_COLOR, 0xFF445566},
                                                    {PROP_HOVER_FOCUS_FILL_COLOR, 0},
                                                    {PROP_X, 20}});
  EXPECT_EQ(element->GetX(), 20);  // the later row holds
  EXPECT_EQ(element->GetMarginX(), 8);
  EXPECT_TRUE(element->GetOwnerPaintFlag3());
  widget->UpdateVisualState();
  EXPECT_EQ(widget->GetPanel().fill, 0xFF112233u);
  widget->SetFocusable(true);
  widget->RegisterFocus();
  Focus(widget);
  widget->UpdateVisualState();
  EXPECT_EQ(widget->GetPanel().fill, 0xFF445566u);
  // Hovered and focused has no colour of its own: the panel keeps what it shows.
  MoveTo(GuiUser::Center(element));
  widget->UpdateVisualState();
  EXPECT_EQ(widget->GetPanel().fill, 0xFF445566u);
  EXPECT_TRUE(widget->IsHovered());
  Settle();
  Screenshot("widget_panel");
  EXPECT_EQ(ScreenPixel(120, 50), 0xFF445566u);

  widget->SetState(WidgetState::kDisabled);
  EXPECT_TRUE(element->IsVisible());
  EXPECT_FALSE(element->IsEnabled());
  widget->SetState(WidgetState::kHidden);
  EXPECT_FALSE(element->IsVisible());
  widget->SetState(WidgetState::kNormal);
  EXPECT_TRUE(element->IsVisible() && element->IsEnabled());
}

TEST_F(Widget, PassesNavigationKeysAndFocusUpwards) {
  auto* parent = CreateControl<Listener>(Root());
  auto* widget =
      CreateControl<CWidget>(parent->GetContentElement() ? parent->GetContentElement() : parent->GetElement());
  for (BROWSER_ACTION action : {BROWSER_ACTION_SELECT, BROWSER_ACTION_ESCAPE, BROWSER_ACTION_BACKSPACE}) {
    EXPECT_FALSE(widget->HandleKey(action));
  }
  const BROWSER_ACTION keys[] = {BROWSER_ACTION_LEFT,       BROWSER_ACTION_RIGHT,   BROWSER_ACTION_UP,
                                 BROWSER_ACTION_DOWN,       BROWSER_ACTION_PAGE_UP, BROWSER_ACTION_PAGE_DOWN,
                                 BROWSER_ACTION_NEXT_FIELD, BROWSER_ACTION_HOME,    BROWSER_ACTION_END};
  for (BROWSER_ACTION action : keys) {
    EXPECT_TRUE(widget->HandleKey(action));
    EXPECT_EQ(KeyOfNotification(parent->codes.back()), action);
  }
  parent->codes.clear();
  widget->OnFocus();
  EXPECT_EQ(LastFocusedElement.Get(), widget->GetElement());
  widget->OnBlur();
  widget->OnPointerLeave({});  // also when the pointer was not over it
  widget->OnPointerEnter({});
  widget->OnPointerEnter({});
  EXPECT_EQ(parent->codes,
            (std::vector<uint32_t>{NOTIFY_FOCUS_IN, NOTIFY_FOCUS_OUT, NOTIFY_POINTER_LEAVE, NOTIFY_POINTER_ENTER}));
}

TEST_F(Widget, ItsOwnerMayRebindItFromInsideAReport) {
  struct Activator : CLabelWidget {
    using CLabelWidget::CLabelWidget;
    WidgetEvent Send() { return Report({EVENT_ACTIVATE}); }
  };
  auto* row = CreateControl<Activator>(Root());
  int reports = 0;
  auto* item = reinterpret_cast<ItemDescriptor*>(row);
  row->SetContext(item);
  row->SetFocusable(true);
  row->SetEventCallback([&](ItemDescriptor* context, WidgetEvent& event) {
    ++reports;
    EXPECT_EQ(context, item);
    // Replaces the callback that is running, and then takes the widget away.
    row->SetEventCallback([&](ItemDescriptor*, WidgetEvent&) { reports += 100; });
    Root()->RemoveChild(row->GetElement());
    event.value = uint64_t{7};
  });
  const WidgetEvent answer = row->Send();
  EXPECT_EQ(answer.value, WidgetValue(uint64_t{7}));
  EXPECT_EQ(reports, 1);
  row->Send();
  EXPECT_EQ(reports, 1);  // retired: it reports nothing more
}

TEST_F(Widget, ScrollsAChildToEitherEdgeOfAViewport) {
  struct Scroller : CWidget {
    using CWidget::CWidget;
    using CWidget::ScrollChildIntoView;
    using CWidget::ScrollChildIntoViewNow;
  };
  auto* scroller = CreateControl<Scroller>(Root());
  CElement* viewport = AddElement(Root(), {0, 100, 300, 400});
  CElement* content = AddElement(viewport, {0, 0, 300, 1000});
  CElement* child = AddElement(content, {0, 500, 300, 540});
  scroller->ScrollChildIntoView({content, child, viewport, 4, Axis::kVertical, ScrollPlacement::kStart});
  Wait(std::chrono::milliseconds(150));
  EXPECT_EQ(content->GetY(), -496);
  scroller->ScrollChildIntoViewNow({content, child, viewport, 4, Axis::kVertical, ScrollPlacement::kEnd});
  EXPECT_EQ(content->GetY(), -500 + 300 - 40 - 4);
}

}  // namespace

// The GUI runtime alone, in place of the setup driver. It shows a sample of everything that the runtime can draw;
// F2 times its frames, and Esc leaves and enters again.

#include "engine/hooks/hooks.h"
#include "engine/setup/dynamic_form_sets.h"
#include "gfx/typeface.h"
#include "gui/runtime/animation.h"
#include "gui/runtime/clock.h"
#include "gui/runtime/compositor.h"
#include "gui/runtime/fonts.h"
#include "gui/runtime/frame_timing.h"
#include "gui/runtime/image_store.h"
#include "gui/runtime/pointer_cursor.h"
#include "gui/runtime/root_control.h"
#include "gui/runtime/screen_output.h"
#include "gui/runtime/separator_line_painter.h"
#include "gui/runtime/session.h"
#include "gui/runtime/text_label.h"
#include "gui/runtime/theme.h"
#include "gui/runtime/upcalls.h"
#include "platform/base/debug.h"
#include "platform/base/protocol.h"
#include "platform/hardware/hardware.h"
#include "platform/protocols/post_manager.h"

// There is neither an engine nor a text console below the runtime, nor a page above it.
BROWSER_ACTION HookMapKeyToAction(const TextKeyRecord&) { return BROWSER_ACTION_NONE; }
bool PackageChangesPending() { return false; }
EFI_STATUS ApplyPendingPackageChanges() { return EFI_NOT_FOUND; }
bool RefreshEventsPending() { return false; }
void ApplyRefreshEvents() {}
void NoteDisplayResolutionChanged() {}
void ShowShellAfterReload() {}
void RunDeferredPageWork() {}
void RefreshKeyboardPictureItem() {}
KeyboardWindow* CreateOnScreenKeyboardWindow(CElement*) { return nullptr; }

namespace {

constexpr const char16_t* kRows[] = {
    u"Enter Setup",   u"Accéder à la configuration", u"進入設定",     u"进入设置", u"セットアップ", u"Setup öffnen",
    u"Configuración", u"Войти в настройки",          u"설정 →←↑↓ 40°"};

CElement* Place(CElement* element, int32_t x, int32_t y, int32_t width, int32_t height) {
  element->SetPosition({ScaleX(x), ScaleY(y)});
  element->SetWidth(ScaleX(width));
  element->SetHeight(ScaleY(height));
  return element;
}

CTextLabel* AddLabel(CElement* parent, std::u16string_view text, int32_t x, int32_t y, int32_t width, int32_t height) {
  auto* label = CreateControl<CTextLabel>(parent);
  Place(label->GetElement(), x, y, width, height)->SetForegroundColor(theme::kText);
  label->SetVerticalMode(VerticalTextAlign::kCenter);
  label->SetText(text);
  return label;
}

class Card : public CControl {
 public:
  explicit Card(CElement* parent) : CControl(parent) { GetElement()->SetHasLayer(true); }

  void Paint(gfx::Canvas& canvas) override {
    const gfx::RectF face(10, 10, GetElement()->GetWidth() - 10, GetElement()->GetHeight() - 10);
    canvas.DrawRoundRect(face, 8, {.antiAlias = true, .blur = {8, gfx::BlurStyle::kOuter}});
    canvas.DrawRoundRect(face, 8, {.color = theme::kAccent, .antiAlias = true, .style = gfx::PaintStyle::kStroke});
    canvas.DrawRoundRect(face, 8, {.color = theme::kRaised, .antiAlias = true});
    canvas.Rotate(-20, {300, 200});
    canvas.DrawText("Turned", {300, 200}, {.color = theme::kWarning, .textSize = 24});
  }
};

class Stage final : public CControl, CAnimationListener {
 public:
  explicit Stage(CElement* parent) : CControl(parent) {
    CElement* page = Place(GetElement(), 0, 0, kDesignWidth, kDesignHeight);
    page->SetBackgroundColor(theme::kPanel);
    for (const char16_t* text : kRows) {
      const auto y = static_cast<int32_t>(40 + 48 * rows_.size());
      rows_.push_back(Place(CElement::Create(page), 20, y, 500, 44));
      rows_.back()->SetBackgroundColor(theme::kRaised);
      labels_.push_back(AddLabel(rows_.back(), text, 12, 0, 480, 44));
    }

    CElement* card = Place(CreateControl<Card>(page)->GetElement(), 540, 30, 464, 320);
    labels_.push_back(AddLabel(card, u"Glow", 30, 20, 200, 40));
    labels_.back()->GetElement()->SetOwnerPaintFlag1(true);
    labels_.push_back(AddLabel(card, u"Blur", 130, 20, 200, 40));
    labels_.back()->SetTextBlur(2);
    labels_.push_back(AddLabel(
        card, u"A text that is long enough to be wrapped, \\x1b[;44;mchanges its colour on the way and keeps it.", 30,
        70, 300, 100));
    auto* separator = CreateControl<CSeparatorLinePainter>(page);
    Place(separator->GetElement(), 20, 500, 984, 3)->SetForegroundColor(theme::kAccent);
    separator->SetStyle(SeparatorStyle::kFadeFromCentre);

    spinner_ = Place(CElement::Create(page), 740, 580, 64, 64);
    spinner_->SetImageById(DefaultImageSetGuid, static_cast<uint16_t>(CursorShape::kHand));
    spinner_->ShowImage(true);
    spinner_->SetRotationPivotX(spinner_->GetWidth() / 2);
    spinner_->SetRotationPivotY(spinner_->GetHeight() / 2);
    turning_.SetRepeat(true);
    turning_.Start();
  }

  bool HandleKey(BROWSER_ACTION) override {
    const uint16_t key = GetApplication().GetLastKey().scanCode;
    if (key == SCAN_F2) Benchmark();
    if (key == SCAN_ESC) GetApplication().RequestExit();
    return true;
  }

 private:
  void OnAnimationStep(uint32_t, double value) override { spinner_->SetRotation(static_cast<int32_t>(360 * value)); }

  // The quickest of some runs, since the host has other work too.
  static void Time(const char* what, const std::function<void(int32_t run)>& change) {
    uint64_t quickest = UINT64_MAX;
    for (int32_t run = 1; run <= 20; ++run) {
      const uint64_t start = ReadTimeStampCounter();
      change(run);
      GetApplication().PublishIfRequested(APP_EVENT_REPAINT);
      GetApplication().PublishIfRequested(APP_EVENT_COMPOSITE);
      quickest = std::min(quickest, ReadTimeStampCounter() - start);
    }
    DebugPrint("stage: %s: %d us\n", what, GetTimeNs(quickest) / 1000);
  }

  void Benchmark() {
    DebugPrint("stage: bare frame: %d us\n", TimeBareFrame(20) / 1000);

    CElement* page = GetElement();
    Time("whole screen", [&](int32_t) { page->AddDirtyRegion(); });
    // Pages that the top one covers cost nothing.
    std::vector<CElement*> covered;
    for (int32_t i = 0; i < 4; ++i) {
      covered.push_back(CreateControl<Stage>(page->GetParent())->GetElement());
      covered.back()->SendToBack();
    }
    Time("whole screen over four pages", [&](int32_t) { page->AddDirtyRegion(); });
    for (CElement* under : covered) under->GetParent()->RemoveChild(under);
    Time("pointer move", [](int32_t run) { GetCompositor().GetPointerCursorElement()->SetPosition({40 * run, 300}); });
    Time("focus move", [&](int32_t run) {
      rows_[run % 2]->SetBackgroundColor(theme::kFocusFill);
      rows_[1 - run % 2]->SetBackgroundColor(theme::kRaised);
      for (CElement* row : {rows_[0], rows_[1]}) row->GetFirstChild()->Invalidate();
    });
    // Every glyph, the glowing and blurred ones too, comes from the cache; and then from the rasteriser.
    const auto redrawText = [&](int32_t) {
      for (CTextLabel* label : labels_) label->GetElement()->Invalidate();
    };
    Time("text redrawn", redrawText);
    Time("text redrawn uncached", [&](int32_t run) {
      if (gfx::Typeface* font = FindGuiFont(std::nullopt)) font->PurgeGlyphCache();
      redrawText(run);
    });
    Time("slide frame", [&](int32_t run) { page->SetX(20 - run); });
    Time("fade frame", [&](int32_t run) { page->SetAlpha(static_cast<uint8_t>(234 + run)); });
    page->SetAlpha(gfx::kOpaque);
    Time("new page", [&](int32_t) {
      if (CElement* earlier = page->GetNextSibling()) page->GetParent()->RemoveChild(earlier);
      CreateControl<Stage>(page->GetParent());
    });
    DebugPrint("stage: timed\n");
  }

  std::vector<CElement*> rows_;
  std::vector<CTextLabel*> labels_;
  CElement* spinner_;
  CAnimation turning_{this, 2000};
};

EFI_STATUS ShowStage() {
  while (!EFI_ERROR(StartGui())) {
    const uint64_t start = GetTimeMs();
    GetCompositor().SetCurrentPageElement(CreateControl<Stage>(GetRootControl().GetElement())->GetElement());
    GetApplication().RunSinglePass();
    DebugPrint("stage: shown after %d ms\n", GetTimeMs() - start);
    GetApplication().Run();
    ShutdownGui();
  }
  return EFI_NOT_FOUND;
}

}  // namespace

EFI_STATUS DriverEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  static PostManagerProtocol postManager{.RunPostFlow = ShowStage};
  return InstallProtocol(&postManager);
}

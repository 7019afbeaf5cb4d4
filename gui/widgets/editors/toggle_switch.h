// A two-way switch. It never flips by itself: it asks its owner for the other value and shows what it is then given.
#pragma once

#include "gui/widgets/label_widget.h"

class CToggleSwitch final : public CLabelWidget {
 public:
  // The size of the built-in faces, which show unless the properties name others.
  static constexpr int32_t kFaceWidth = 96;
  static constexpr int32_t kFaceHeight = 28;

  explicit CToggleSwitch(CElement* parent);

  bool IsOn() const { return on_; }

  void Activate() override;
  void ApplyProperties(PropertyList properties) override;
  void SetValue(WidgetValue value) override;
  CElement* GetContentElement() const override { return face_; }
  void UpdateVisualState() override;
  bool HandleKey(BROWSER_ACTION action) override { return HandleButtonKey(action); }
  void OnClick(const PointerEvent& event) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  struct Faces {
    ImageRef on;
    ImageRef off;
  };

  void OnHoverStart(const PointerEvent& event) override;
  void OnHoverEnd(const PointerEvent& event) override;
  // The spelling of the "on" and "off" halves: the first one that the switch is given stays.
  enum class Spelling : uint8_t { kNone, kTitle, kCapitals };

  void NameHalves();
  void SetHalfTexts(std::u16string_view on, std::u16string_view off);
  void LayOutHalves();

  CElement* face_ = nullptr;
  CTextLabel* onLabel_ = nullptr;
  CTextLabel* offLabel_ = nullptr;
  ByLook<Faces> faces_;
  Look faceLook_ = Look::kNormal;
  SWITCH_LABELS labels_ = SWITCH_LABELS_ON_OFF;
  bool on_ = false;
  Spelling spelling_ = Spelling::kNone;
};

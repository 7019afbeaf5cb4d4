// A date or a time on one line. Enter opens an editor in place: three fields with arrows, "Set" and "Cancel".
#pragma once

#include <array>
#include <optional>

#include "gui/widgets/items/button_item.h"
#include "gui/widgets/layouts/tile_layout.h"

class CDateTimePicker : public CLabelWidget {
 public:
  static constexpr size_t kFieldCount = 3;

  CTextLabel* GetLabel() const { return label_; }
  CTextLabel* GetFieldLabel(size_t field) const { return fieldLabels_[field]; }
  bool IsEditorOpen() const { return open_; }

  void ApplyProperties(PropertyList properties) override;
  void SetValue(WidgetValue value) override;
  CElement* GetContentElement() const override { return label_->GetElement(); }
  void UpdateVisualState() override;
  bool HandleKey(BROWSER_ACTION action) override;
  void OnNotify(WIDGET_NOTIFY code) override;
  void OnClick(const PointerEvent&) override {}
  void OnPointerEnter(const PointerEvent&) override {}
  void OnPointerLeave(const PointerEvent&) override {}
  void OnButtonUpElsewhere(const PointerEvent& event) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 protected:
  using Fields = std::array<int32_t, kFieldCount>;

  // Stepping wraps from one bound to the other.
  struct FieldRange {
    int32_t first;
    int32_t last;
    bool wrapsAboveLast = false;
  };

  CDateTimePicker(CElement* parent, gfx::Color textColor);

  virtual Fields ReadFields(const EFI_TIME& time) const = 0;
  virtual void WriteFields(const Fields& fields, EFI_TIME& time) const = 0;
  virtual FieldRange RangeOf(size_t field, const Fields& fields) const = 0;
  virtual std::u16string FormatLastField(int32_t number) const = 0;

 private:
  CButtonItem* AddButton(std::function<void()> action);
  void StyleButtons(PropertyList properties);
  void LayOutEditor();
  void FitToEditor();
  std::array<CElement*, kFieldCount + 2> EditorFocusOrder() const;

  bool OpenEditor();
  void CloseEditor();
  void ShowEditor(bool shown);
  bool HandleEditorArrow(BROWSER_ACTION action);
  void StepField(size_t field, int32_t step);
  void ShowField(size_t field);
  void HighlightField(size_t field);
  void Accept();
  void Cancel();

  CTextLabel* label_ = nullptr;
  CElement* editor_ = nullptr;
  CTileLayout* editorLayout_ = nullptr;
  std::array<CButtonItem*, kFieldCount> upButtons_ = {};
  std::array<CTextLabel*, kFieldCount> fieldLabels_ = {};
  std::array<CButtonItem*, kFieldCount> downButtons_ = {};
  CButtonItem* setButton_ = nullptr;
  CButtonItem* cancelButton_ = nullptr;
  Fields fields_ = {};
  gfx::Point fieldSize_;
  int32_t leastEditorHeight_ = 0;
  int32_t closedHeight_ = 0;
  std::optional<int32_t> appliedExtent_;  // the editor's extent that the open picker last took as its height
  bool fitsEditor_ = false;
  bool listensToEditor_ = false;
  bool open_ = false;
};

// Edits day, month and year, in that order.
class CDatePicker final : public CDateTimePicker {
 public:
  explicit CDatePicker(CElement* parent) : CDateTimePicker(parent, gfx::kWhite) {}

 private:
  Fields ReadFields(const EFI_TIME& time) const override;
  void WriteFields(const Fields& fields, EFI_TIME& time) const override;
  FieldRange RangeOf(size_t field, const Fields& fields) const override;
  std::u16string FormatLastField(int32_t number) const override;
};

class CTimePicker final : public CDateTimePicker {
 public:
  explicit CTimePicker(CElement* parent) : CDateTimePicker(parent, WidgetStyle::kDefaultText) {}

 private:
  Fields ReadFields(const EFI_TIME& time) const override;
  void WriteFields(const Fields& fields, EFI_TIME& time) const override;
  FieldRange RangeOf(size_t field, const Fields& fields) const override;
  std::u16string FormatLastField(int32_t number) const override;
};

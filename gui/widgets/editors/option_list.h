// A scrolling list of options, ten rows high at most. It reports EVENT_ACTIVATE with the index of the chosen row.
#pragma once

#include <vector>

#include "gui/widgets/items/option_item.h"
#include "gui/widgets/layouts/scroll_view.h"
#include "gui/widgets/widget.h"

class COptionList final : public CWidget {
 public:
  explicit COptionList(CElement* parent);

  std::span<COptionItem* const> GetRows() const { return rows_; }
  size_t GetHighlightedRow() const { return highlighted_; }
  // For the moment when a drop-down shows the list.
  void PrepareToOpen();
  // The colours of the list and of its rows, which a drop-down hands on.
  void ApplyColorProperty(const ItemProperty& property);

  void ApplyProperties(PropertyList properties) override;
  void SetItemData(WidgetContent content) override;
  void SetValue(WidgetValue value) override;
  CElement* GetContentElement() const override { return rowHost_; }
  bool HandleKey(BROWSER_ACTION action) override;
  void OnClick(const PointerEvent&) override {}
  void OnButtonUpElsewhere(const PointerEvent& event) override;
  void OnFocus() override;
  void OnBlur() override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  void ResizeRowArray(size_t count);
  void FillRow(COptionItem& row, const OptionEntry& option);
  void FitToRows();
  size_t VisibleRowCount() const;

  void Light(COptionItem* row);
  void Highlight(size_t row);
  // Tells the owner which row is marked, so that it can say what the row holds.
  void ReportLitRow();
  std::optional<ScrollRequest> RequestToReveal(size_t row) const;
  void PageUp();
  void PageDown();
  void StepTo(size_t row);
  void OnRowChosen(size_t row);
  void Cancel();

  CScrollView* scrollView_ = nullptr;
  CElement* rowHost_ = nullptr;
  std::vector<COptionItem*> rows_;
  Weak<COptionItem> litRow_;
  size_t chosen_ = 0;
  size_t highlighted_ = 0;
  LookColors listText_;
  LookColors listBackground_;
  LookColors rowText_;
  LookColors rowBackground_;
  bool hidesStatusRow_ = false;
  bool fitsRows_ = true;
  bool cancelsOnOutsideClick_ = false;
};

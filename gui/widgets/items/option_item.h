// One row of an option list, and the same row standing on its own.
#pragma once

#include <functional>

#include "gui/widgets/items/text_item.h"

// The list keeps the keyboard focus itself, and lights a row by calling its OnFocus and OnBlur.
class COptionItem : public CTextItem {
 public:
  using RowCallback = std::function<void(size_t row)>;

  COptionItem(CElement* parent, int32_t width);

  void SetRowCallback(RowCallback callback, size_t row);

  void Activate() override;
  void ApplyProperties(PropertyList properties) override;
  CElement* GetContentElement() const override { return nullptr; }
  void OnClick(const PointerEvent&) override { Activate(); }
  void OnFocus() override;

 private:
  RowCallback rowCallback_;
  size_t row_ = 0;
};

class CStandaloneOptionItem final : public COptionItem {
 public:
  explicit CStandaloneOptionItem(CElement* parent);

  bool HandleKey(BROWSER_ACTION action) override;
  void OnFocus() override { CLabelWidget::OnFocus(); }
};

// Shows the current option of a one-of question, and opens the list of all of them below or above itself.
#pragma once

#include "gui/widgets/editors/option_list.h"
#include "gui/widgets/items/button_item.h"

class CDropDown final : public CLabelWidget {
 public:
  explicit CDropDown(CElement* parent);

  CTextLabel* GetLabel() const { return label_; }
  COptionList* GetList() const { return list_; }
  bool IsOpen() const { return open_; }
  void OpenList();
  void CloseList();

  void ApplyProperties(PropertyList properties) override;
  void SetItemData(WidgetContent content) override;
  void SetValueKind(WIDGET_VALUE_KIND kind) override;
  void SetValue(WidgetValue value) override;
  void SetState(WidgetState state) override;
  CElement* GetContentElement() const override { return label_->GetElement(); }
  void UpdateVisualState() override;
  bool HandleKey(BROWSER_ACTION action) override;
  void OnClick(const PointerEvent& event) override;
  void OnButtonUpElsewhere(const PointerEvent& event) override;
  void OnBlur() override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;
  void OnNotify(WIDGET_NOTIFY) override {}

 private:
  // What the properties asked for, which the tags of an option override for as long as it is shown.
  struct UntaggedLook {
    LookColors text;
    LookColors fill;
    bool shadow = true;
    bool frame = true;
  };

  void OnRetired() override;
  void OnButtonEvent(const WidgetEvent& event);
  void OnListEvent(const WidgetEvent& event);
  void LayOutParts();
  int32_t ListY() const;
  void ShowOption(const OptionListContent& content, const std::u16string& optionText);
  void UpdateDecoration();

  CTextLabel* label_ = nullptr;
  CButtonItem* button_ = nullptr;
  COptionList* list_ = nullptr;
  UntaggedLook untagged_;
  bool open_ = false;
  bool showsStatus_ = false;
  bool mayOpenUpward_ = true;
};

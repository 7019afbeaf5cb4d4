// Edits a number, a string or a password. Enter reports EVENT_ACTIVATE with the number or the text, once it is valid.
#pragma once

#include <optional>
#include <string>

#include "gui/widgets/editors/number_range.h"
#include "gui/widgets/label_widget.h"

// While a string box commits because of the plus or the minus key, bit 0 or bit 1; a driver's callback may ask.
inline uint64_t EditKeyState = 0;

// Takes the text of a box that commits on leaving and is still being edited, as leaving it would. The keys that
// save, discard or leave setup call it first, so that they act on what the user sees.
void CommitPendingEdit();

class CEditBox final : public CLabelWidget {
 public:
  static constexpr char16_t kClassToken[] = u"CEditBox";

  explicit CEditBox(CElement* parent);
  ~CEditBox() override;

  CTextLabel* GetLabel() const { return label_; }
  const std::u16string& GetEditText() const { return editText_; }
  // A password box normally keeps its secret to the key-by-key reports. An owner that stores the whole text only when
  // the user confirms it (an account's password beside its name) has Enter report it as well.
  void SetReportsPasswordOnEnter(bool reports) { reportsPasswordOnEnter_ = reports; }

  void ApplyProperties(PropertyList properties) override;
  void SetValueKind(WIDGET_VALUE_KIND kind) override;
  void SetValue(WidgetValue value) override;
  CElement* GetContentElement() const override { return label_->GetElement(); }
  void UpdateVisualState() override;
  bool HandleKey(BROWSER_ACTION action) override;
  void OnClick(const PointerEvent& event) override;
  void OnButtonUpElsewhere(const PointerEvent& event) override;
  void OnFocus() override;
  void OnBlur() override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;
  void CommitOnLeaving();

 private:
  bool IsPassword() const { return valueKind_ == VALUE_PASSWORD; }
  bool IsString() const { return valueKind_ == VALUE_STRING; }
  bool IsFull() const { return editText_.size() >= maximumLength_; }
  std::optional<uint64_t> ParseNumber(std::u16string_view text) const;

  bool FocusPreviousAddressField();
  bool Commit();
  void CommitNumber();
  void MarkEdited();
  bool HandlePlusOrMinus(BROWSER_ACTION action);
  void StepNumber(BROWSER_ACTION action);
  bool EraseCharacter();
  bool TypeSpace();
  bool TypeCharacter(BROWSER_ACTION action);
  std::optional<char16_t> FilterCharacter(BROWSER_ACTION action, char16_t character);

  void ForgetEditText();
  void SetCommittedText(std::u16string text);
  void RestoreCommittedText();
  void ShowText();
  void OpenKeyboard();
  std::u16string NumberText(uint64_t value) const;

  CTextLabel* label_ = nullptr;
  std::u16string committedText_;
  std::u16string editText_;
  size_t minimumLength_ = 0;
  size_t maximumLength_ = 0;
  std::optional<NumberRange> range_;
  NumberDisplay display_ = NumberDisplay::kSigned;
  uint8_t shownDigits_ = 0;
  bool commitsOnLeave_ = false;
  bool edited_ = false;
  bool reportsPasswordOnEnter_ = false;
  bool addressField_ = false;
};

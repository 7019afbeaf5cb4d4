#include <deque>

#include "engine/browser/text_setup.h"
#include "platform/base/scope.h"
#include "platform/base/text.h"
#include "textui/input/application_tpl.h"
#include "textui/input/input_reader.h"
#include "textui/objects/synthetic_opcode.h"
#include "textui/popups/popup_edit.h"
#include "textui/popups/post_popups.h"
#include "textui/screen/boxes.h"
#include "textui/screen/console.h"
#include "textui/screen/text.h"

namespace {

// Draws an edit popup as one line of the box: "Prompt [text     ]".
EFI_STATUS TextBoxFieldDraw(TextPopupEdit& field) {
  const uint8_t look = field.focused ? field.background | EFI_WHITE : field.Attribute();
  const size_t length = field.Text().Capacity();
  DrawAlignedString(0, field.column - 2, field.row, TextAlignment::kRight, field.title.value_or(u""), look);
  DrawString(field.column, field.row, u'[' + std::u16string(length, u' ') + u']', look);
  if (field.focused) DrawBlanks(field.column + 1, field.row, length, field.foreground);
  DrawString(field.column + 1, field.row, CutToWidth(field.ShownText(), length), field.focused ? kWhiteOnBlack : look);
  AddDirtyRow(field.row);
  return EFI_SUCCESS;
}

class TextBox {
 public:
  TextBox(EFI_HII_HANDLE handle, uint16_t title, std::span<TextBoxField> fields, TextBoxValidator validator)
      : fields_(fields), validator_(validator) {
    frame_.TakePopupColors();
    frame_.framed = true;
    frame_.LoadTitle(handle, title);
    for (const TextBoxField& field : fields) {
      Line& line = lines_.emplace_back();
      line.edit.Initialize(line.opcode.String(handle, field.prompt, field.maximumLength));
      line.edit.SetMasked(field.masked);
      line.edit.SetText({field.text, std::find(field.text, field.text + field.maximumLength, 0)});
    }
  }

  // False when the box has no title or does not fit the screen.
  bool LayOut() {
    if (!frame_.title) return false;
    size_t prompts = 0;
    size_t values = 0;
    for (const Line& line : lines_) {
      prompts = std::max(prompts, TextColumns(line.edit.title.value_or(u"")));
      values = std::max(values, line.edit.Text().Capacity());
    }
    frame_.SetDimensions(prompts + values + 12, lines_.size() + 2);
    fieldColumn_ = prompts + 6;
    if (TextColumns(*frame_.title) > frame_.width) {
      frame_.width = TextColumns(*frame_.title) + 8;
      fieldColumn_ = prompts + CenteredStart(frame_.width, values + prompts + 2);
    }
    return frame_.width + 2 <= ScreenColumns && frame_.height + 2 <= ScreenRows;
  }

  // True when the user has accepted the texts.
  bool RunTextBoxFields() {
    const ScopedValue drawAsLines(MethodsOf<TextPopupEdit>.draw, TextBoxFieldDraw);
    const ScopedConsoleLook look;
    const size_t last = lines_.size() - 1;
    for (TextInputReader reader;;) {
      Draw();
      TEXT_ACTION& action = reader.WaitForKey();
      switch (action.Code()) {
        case BROWSER_ACTION_ESCAPE: return false;
        case BROWSER_ACTION_SELECT:
          if (current_ == last) return true;
          [[fallthrough]];
        case BROWSER_ACTION_DOWN:
        case BROWSER_ACTION_NEXT_FIELD: current_ = std::min(current_ + 1, last); break;
        case BROWSER_ACTION_UP: current_ = Remaining(current_, 1); break;
        case BROWSER_ACTION_HOME: current_ = 0; break;
        case BROWSER_ACTION_END: current_ = last; break;
        default:
          if (Accepts(action.key.unicodeChar)) lines_[current_].edit.HandleAction(action);
      }
    }
  }

  void CopyTextsOut() const {
    for (size_t i = 0; i < fields_.size(); ++i) {
      const SecretText& text = lines_[i].edit.Text();
      std::copy_n(text.Terminated(), text.Length() + 1, fields_[i].text);
    }
  }

 private:
  struct Line {
    SyntheticOpcode opcode;
    TextPopupEdit edit;
  };

  void Draw() {
    frame_.Draw();
    for (size_t i = 0; i < lines_.size(); ++i) {
      lines_[i].edit.SetPosition(frame_.column + fieldColumn_, frame_.row + i + 1);
      lines_[i].edit.SetFocus(i == current_);
      lines_[i].edit.Draw();
    }
    frame_.AddDirtyPopupRows();
    FlushScreenBuffer();

    const TextPopupEdit& edit = lines_[current_].edit;
    SetConsoleAttribute(edit.Attribute());
    ShowCursorAt(edit.column + 1 + TextColumns(edit.ShownText()), edit.row);
    ShowCursor(edit.Text().Length() < edit.Text().Capacity());
  }

  bool Accepts(char16_t character) const {
    if (character < u' ') return true;
    switch (fields_[current_].characterClass) {
      case TEXT_BOX_DIGITS: return IsDigit(character);
      case TEXT_BOX_LETTERS: return IsAsciiLetter(character);
      case TEXT_BOX_LETTERS_AND_DIGITS: return IsDigit(character) || IsAsciiLetter(character);
      case TEXT_BOX_VALIDATED:
        return !validator_ ||
               validator_(static_cast<uint16_t>(current_), character, lines_[current_].edit.Text().Terminated());
      default: return true;
    }
  }

  std::span<TextBoxField> fields_;
  TextBoxValidator validator_;
  TextPopupBase frame_;
  std::deque<Line> lines_;
  size_t fieldColumn_ = 0;
  size_t current_ = 0;
};

}  // namespace

EFI_STATUS RunTextEditBox(EFI_HII_HANDLE handle, uint16_t title, TextBoxField* fields, uint16_t count,
                          TextBoxValidator validator) {
  if (!handle) return EFI_UNSUPPORTED;
  const auto isUnusable = [](const TextBoxField& field) { return !field.text || field.maximumLength == 0; };
  if (!fields || count == 0 || std::any_of(fields, fields + count, isUnusable)) return EFI_INVALID_PARAMETER;
  if (count > ScreenRows) return EFI_UNSUPPORTED;

  const ScopedApplicationTpl tpl;
  TextBox box(handle, title, {fields, count}, validator);
  if (!box.LayOut()) return EFI_UNSUPPORTED;
  const bool accepted = box.RunTextBoxFields();
  if (accepted) box.CopyTextsOut();
  if (RunningTextSetup) RunningTextSetup->RequestRedraw();
  return accepted ? EFI_SUCCESS : EFI_ABORTED;
}

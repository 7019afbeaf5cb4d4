// The clock's dialog: its fields read as a clock does, and the arrows go by its rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/binding/item_bindings.h"
#include "gui/binding/item_node.h"
#include "gui/binding/page_display.h"
#include "gui/pages/dialogs/date_time_dialog.h"
#include "gui/pages/dialogs/dialog_frame.h"
#include "gui/runtime/application.h"
#include "gui/widgets/editors/edit_box.h"
#include "platform/uefi/services.h"
#include "tests/support/gui_fixture.h"

namespace {

class DateTimeDialogTest : public SetupScreens {
 protected:
  DateTimeDialogTest() {
    PowerOn();
    EnterSetup();
    Post([] {
      EFI_TIME time{.Year = 2024, .Month = 3, .Day = 7, .Hour = 20, .Minute = 6, .Second = 4};
      gRT->SetTime(&time);
      OpenDateTimeDialog();
    });
  }

  // Month, day, year, hour, minute, second.
  static std::vector<CElement*> Fields() {
    std::vector<CElement*> fields;
    DisplayedPage->ForEach([&](ItemNode& item) {
      if (item.descriptor.As<DateTimeFieldBinding>()) fields.push_back(item.Element());
    });
    return fields;
  }
  static std::u16string Shown(const CElement* field) {
    return static_cast<const CEditBox*>(field->GetOwner())->GetEditText();
  }
  static CElement* Focused() { return GetApplication().FindFocusNeighbour(FocusNeighbour::kFocused); }
};

TEST_F(DateTimeDialogTest, ShowsTwoDigitsForAllButTheYear) {
  const std::vector<CElement*> fields = Fields();
  ASSERT_EQ(fields.size(), 6u);
  EXPECT_EQ(Shown(fields[0]), u"03");
  EXPECT_EQ(Shown(fields[1]), u"07");
  EXPECT_EQ(Shown(fields[2]), u"2024");
  EXPECT_EQ(Shown(fields[3]), u"20");
  EXPECT_EQ(Shown(fields[4]), u"06");
  // The clock runs on while the dialog is open.
  EXPECT_EQ(Shown(fields[5]).size(), 2u);
  EXPECT_EQ(Shown(fields[5]).front(), u'0');
}

// Down goes from a date field to the time field under it and on to the buttons, and round to the top; Up back;
// Left and Right along the fields.
TEST_F(DateTimeDialogTest, UpAndDownGoByRowsAndTheSidewaysKeysAlongThem) {
  const std::vector<CElement*> fields = Fields();
  ASSERT_EQ(fields.size(), 6u);
  CElement* save = FindItemById(*DisplayedPage, DIALOG_OK)->Element();
  const struct {
    size_t from;
    EFI_SCAN_CODE key;
    CElement* to;
  } cases[] = {
      {0, SCAN_DOWN, fields[3]},  {1, SCAN_DOWN, fields[4]},  {2, SCAN_DOWN, fields[5]},
      {5, SCAN_UP, fields[2]},    {3, SCAN_DOWN, save},       {0, SCAN_UP, save},
      {1, SCAN_RIGHT, fields[2]}, {2, SCAN_RIGHT, fields[3]}, {3, SCAN_LEFT, fields[2]},
  };
  for (const auto& [from, key, to] : cases) {
    Post([field = fields[from]] { GetApplication().SetFocus(field); });
    Press(key);
    EXPECT_EQ(Focused(), to) << "from field " << from << " by key " << key;
  }
  Post([save] { GetApplication().SetFocus(save); });
  Press(SCAN_DOWN);
  EXPECT_EQ(Focused(), fields[0]);  // round to the date, under the button's column
}

}  // namespace

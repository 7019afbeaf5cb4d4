// Links between form sets: two devices with the same forms, and form sets that link to each other.
#include <gmock/gmock.h>

#include "tests/engine/engine_fixture.h"

namespace {

constexpr EFI_GUID kNicFormSet = "C1A7E3D9-5B20-4F8E-9A64-0D3B7C2E8F15"_guid;
constexpr EFI_GUID kFirstNic = "4B9E1F03-7C6A-4D28-B3E5-A80F2D6C9147"_guid;
constexpr EFI_GUID kSecondNic = "E20D5A7C-93B4-4F61-8C0E-1B7A4F3D6E82"_guid;
constexpr EFI_GUID kLeftFormSet = "8F3C2B1A-6D4E-4A97-B0C5-E19D7F2A3B64"_guid;
constexpr EFI_GUID kRightFormSet = "1E6B9D42-0A3F-4C75-9E81-D4C2B7A6F053"_guid;
constexpr EFI_QUESTION_ID kLink = 0x300;
const std::vector<std::u16string> kStrings = {u"Network", u"Port", u"Details", u"Link"};

test::Ifr LinkingFormSet(const EFI_GUID& own, const EFI_GUID& target, EFI_FORM_ID targetForm) {
  test::Ifr forms;
  forms.FormSet(own, 1).Form(1, 2).RefToFormSet(target, targetForm, 4, kLink).End();
  forms.Form(2, 3).Text(3).End();
  return forms.End();
}

std::optional<uint16_t> LinkTarget(EFI_HII_HANDLE handle) {
  const ControlRecord* link = EngineTest::FindControl(handle, kLink);
  return link ? std::optional(link->targetPage) : std::nullopt;
}

using RefTest = EngineTest;

TEST_F(RefTest, EachDeviceLinksToItsOwnForms) {
  PowerOnBoard();
  test::FormDriver first(LinkingFormSet(kNicFormSet, kNicFormSet, 2), kStrings, kFirstNic);
  test::FormDriver second(LinkingFormSet(kNicFormSet, kNicFormSet, 2), kStrings, kSecondNic);
  EnterSetup();
  for (const test::FormDriver* nic : {&first, &second}) {
    const std::optional<uint16_t> target = LinkTarget(nic->HiiHandle());
    ASSERT_TRUE(target);
    EXPECT_EQ(PageList[*target].handle, nic->HiiHandle());
    EXPECT_EQ(PageList[*target].formId, 2);
  }
}

TEST_F(RefTest, FormSetsThatLinkToEachOtherMakeNoCycle) {
  PowerOnBoard();
  test::FormDriver left(LinkingFormSet(kLeftFormSet, kRightFormSet, 1), kStrings, kLeftFormSet);
  test::FormDriver right(LinkingFormSet(kRightFormSet, kLeftFormSet, 1), kStrings, kRightFormSet);
  EnterSetup();
  ASSERT_TRUE(LinkTarget(left.HiiHandle()));
  EXPECT_EQ(PageList[*LinkTarget(left.HiiHandle())].handle, right.HiiHandle());
  for (const PageRecord& page : PageList) {
    uint16_t ancestor = page.number;
    size_t steps = 0;
    while (ancestor != kRootPage && steps++ <= PageList.size()) ancestor = PageList[ancestor].parent;
    EXPECT_EQ(ancestor, kRootPage) << "page " << page.number;
  }
}

}  // namespace

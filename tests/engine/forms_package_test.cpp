// Forms packages that other drivers publish, checked before anything walks them.
#include <gmock/gmock.h>

#include "engine/ifr/accessors.h"
#include "engine/ifr/forms_package.h"
#include "tests/engine/engine_fixture.h"

namespace {

constexpr EFI_GUID kFormSet = "5A3E9C71-2B8D-4F06-A1E4-7C9B3D5F2A68"_guid;

std::optional<FormsPackage> Check(const test::Ifr& forms) {
  return FormsPackage::FromPackageList(test::MakePackageList(kFormSet, forms.bytes, {u"Title"}));
}

test::Ifr Sound() { return test::Ifr().FormSet(kFormSet, 1).Form(1, 1).Text(1).End().End(); }

TEST(FormsPackageTest, OnlyWholeWellNestedPackagesAreTaken) {
  EXPECT_TRUE(Check(Sound()));
  struct Case {
    const char* what;
    test::Ifr forms;
  };
  const Case cases[] = {
      {"no form set first", test::Ifr().Form(1, 1).End()},
      {"an END missing", test::Ifr().FormSet(kFormSet, 1).Form(1, 1).Text(1).End()},
      {"an opcode of length 0", test::Ifr().FormSet(kFormSet, 1).Raw(EFI_IFR_TEXT_OP).End().Then([] {
         test::Ifr zero;
         zero.bytes = {EFI_IFR_TEXT_OP, 0, 0, 0};
         return zero;
       }())},
      {"an opcode longer than the package", test::Ifr().FormSet(kFormSet, 1).End().Then([] {
         test::Ifr tail;
         tail.bytes = {EFI_IFR_TEXT_OP, 40, 0};
         return tail;
       }())},
      {"bytes after the last opcode", test::Ifr().FormSet(kFormSet, 1).End().Then([] {
         test::Ifr tail;
         tail.bytes = {EFI_IFR_END_OP};
         return tail;
       }())},
  };
  for (const Case& c : cases) EXPECT_FALSE(Check(c.forms)) << c.what;

  // A package of length 0 ends the list rather than being stepped over forever.
  Bytes list = test::MakePackageList(kFormSet, Sound().bytes, {u"Title"});
  const EFI_HII_PACKAGE_HEADER empty{0, EFI_HII_PACKAGE_STRINGS};
  list.insert(list.begin() + sizeof(EFI_HII_PACKAGE_LIST_HEADER), BytesOf(empty).begin(), BytesOf(empty).end());
  EXPECT_FALSE(FormsPackage::FromPackageList(list));
}

// Short forms of opcodes are taken, and their missing fields read as zero.
TEST(FormsPackageTest, ShortOpcodesReadAsZerosBeyondTheirEnd) {
  test::Ifr forms;
  forms.Raw(EFI_IFR_FORM_SET_OP, BytesOf(kFormSet), true);  // without title, help and classes
  forms.Form(1, 1);
  const EFI_IFR_QUESTION_HEADER question{{1, 0}, 0x10, 0, 0, 0};
  forms.Raw(EFI_IFR_REF_OP, BytesOf(question).first(9));  // cut inside its question header
  forms.Raw(EFI_IFR_GUID_OP, BytesOf(kFormSet).first(10));
  forms.End().End();
  const std::optional<FormsPackage> package = Check(forms);
  ASSERT_TRUE(package);
  const IfrOp formSet = package->FormSet();
  const auto fields = formSet.As<EFI_IFR_FORM_SET>();
  EXPECT_EQ(EFI_GUID(fields.Guid), kFormSet);
  EXPECT_EQ(+fields.Flags, 0);
  const IfrOp ref = IfrFindInScope(formSet, EFI_IFR_REF_OP);
  EXPECT_EQ(IfrGetQuestionId(ref), 0x10);
  EXPECT_EQ(IfrGetVarStoreInfo(ref), 0);
  EXPECT_EQ(uint16_t{ref.As<EFI_IFR_REF>().FormId}, 0);
  EXPECT_EQ(ref.Next().Code(), EFI_IFR_GUID_OP);
}

// Such a package merges like any other, and one that is unsound is left out.
TEST_F(EngineTest, UnsoundFormsAreLeftOutOfTheMerge) {
  PowerOnBoard();
  test::Ifr unsound = Sound();
  unsound.bytes.pop_back();
  unsound.bytes.back() = 0;
  test::FormDriver broken(unsound, {u"Title"}, kFormSet);
  EnterSetup();
  EXPECT_TRUE(
      std::ranges::none_of(PageList, [&](const PageRecord& page) { return page.handle == broken.HiiHandle(); }));
}

}  // namespace

namespace {

TEST_F(EngineTest, AStringsDefaultIsItsText) {
  PowerOnBoard();
  constexpr uint8_t kLength = 8;
  test::Ifr forms;
  forms.FormSet(kFormSet, 1).VarStore(1, kFormSet, "Name", 2 * kLength).Form(1, 1);
  forms.Op(EFI_IFR_STRING_OP, EFI_IFR_STRING{{}, {{1, 0}, 0x20, 1, 0, 0}, 0, kLength, 0}, true);
  EFI_IFR_DEFAULT fallback{{}, EFI_HII_DEFAULT_CLASS_STANDARD, EFI_IFR_TYPE_STRING};
  fallback.Value.string = 2;
  forms.Op(EFI_IFR_DEFAULT_OP, fallback).End().End().End();
  test::FormDriver driver(forms, {u"Title", u"Hello"}, kFormSet);
  EnterSetup();

  const ControlRecord* question = FindControl(driver.HiiHandle(), 0x20);
  ASSERT_TRUE(question);
  Bytes expected = CopyOf(ElementBytes(std::u16string_view(u"Hello")));
  expected.resize(2 * kLength);
  EXPECT_EQ(question->standardDefault, expected);
}

}  // namespace

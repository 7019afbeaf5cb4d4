#include "engine/post_state.h"
#include "engine/strings/hii_protocols.h"
#include "engine/strings/languages.h"
#include "platform/base/protocol.h"
#include "platform/base/text.h"
#include "post/boot/boot_options.h"
#include "post/flow/consoles.h"
#include "post/screens/bgrt.h"
#include "post/screens/post_screen.h"
#include "textui/screen/console.h"
#include "textui/upcalls.h"

namespace {

// The LanguageList in the layout that another driver can read.
struct SharedLanguageList {
  std::vector<std::u16string> texts;
  std::vector<std::string> codes;
  std::vector<SharedLanguage> entries;
  const SharedLanguage* first = nullptr;
  uint64_t count = 0;

  void Refresh() {
    *this = {};
    for (const LanguageEntry& language : LanguageList) {
      codes.push_back(language.code);
      texts.push_back(Widen(language.code));
      texts.push_back(language.name);
    }
    for (const LanguageEntry& language : LanguageList) {
      entries.push_back({codes[count].c_str(), texts[2 * count].c_str(), texts[2 * count + 1].c_str(), language.token});
      ++count;
    }
    first = entries.data();
  }
} sharedLanguages;

}  // namespace

PostScreenDelegateProtocol* LocatePostScreenDelegate() {
  static PostScreenDelegateProtocol* delegate = nullptr;
  if (!delegate) delegate = LocateProtocol<PostScreenDelegateProtocol>();
  if (!delegate) return nullptr;

  sharedLanguages.Refresh();
  const struct {
    SharedItem item;
    void* first;
    void* second;
  } items[] = {
      {SharedItem::kHiiHandle, &DriverHiiHandle, nullptr},
      {SharedItem::kLanguages, &sharedLanguages.first, &sharedLanguages.count},
      {SharedItem::kGraphicsOutput, &GraphicsOutput, nullptr},
      {SharedItem::kPostStatus, nullptr, &PostStatus},
      {SharedItem::kLogoShown, nullptr, &LogoShown},
      {SharedItem::kPostFlags, nullptr, &PostFlags},
      {SharedItem::kBootOrderDisabledValue, nullptr, &BootOrderDisabledValue},
      {SharedItem::kDriverOrderDisabledValue, nullptr, &DriverOrderDisabledValue},
      {SharedItem::kBgrtTable, nullptr, &BgrtTable},
      {SharedItem::kBgrtTableKey, nullptr, &BgrtTableKey},
  };
  EFI_STATUS status = EFI_SUCCESS;
  for (const auto& [item, first, second] : items) status = delegate->ShareItem(item, true, first, second);
  delegate->Initialize(gImageHandle, gST);
  return EFI_ERROR(status) ? nullptr : delegate;
}

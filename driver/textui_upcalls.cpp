// Joins the text-mode interface to the power-on flow, the drive passwords and the function keys of setup.
#include <vector>

#include "engine/vars/cache.h"
#include "gui/pages/function_keys.h"
#include "post/boot/boot_options.h"
#include "post/boot/legacy_groups.h"
#include "post/security/hdd_security.h"
#include "post/security/password_control.h"
#include "post/setup/special_actions.h"
#include "textui/upcalls.h"

namespace upcall {

std::unique_ptr<TextControlBase> MakePasswordControl() { return std::make_unique<PasswordControl>(); }

EFI_STATUS SetDrivePassword(const ControlRecord& control, std::u16string_view text) {
  return SetHddPasswordControl(control, text);
}

bool RunSpecialControlAction(const ControlRecord& control) { return ::RunSpecialControlAction(control); }

uint16_t OrderDisabledValue(uint32_t variable) {
  return variable == SETUP_VAR_DRIVER_ORDER ? DriverOrderDisabledValue : BootOrderDisabledValue;
}

std::optional<uint16_t> BbsPriorityValue(const ControlRecord& control, bool up) {
  return GetBbsPriorityValue(control, up);
}

std::span<const PostHotKey> SetupFunctionKeys() {
  static const std::vector<PostHotKey> keys = [] {
    std::vector<PostHotKey> converted;
    for (const HotKeyEntry& entry : HotKeyTable()) converted.push_back(entry.key);
    return converted;
  }();
  return keys;
}

}  // namespace upcall

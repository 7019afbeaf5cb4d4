#include "post/security/hdd_prompt.h"

#include <algorithm>
#include <optional>

#include "engine/hooks/hooks.h"
#include "engine/strings/hii_protocols.h"
#include "engine/strings/string_images.h"
#include "engine/util/system.h"
#include "generated/strings.h"
#include "platform/base/protocol.h"
#include "post/security/hdd_security.h"
#include "textui/input/keys.h"
#include "textui/popups/prompt.h"
#include "textui/screen/console.h"
#include "textui/screen/screen_buffer.h"
#include "textui/secret_text.h"

namespace {

constexpr size_t kUserAttempts = 3;
constexpr size_t kAllAttempts = 5;
constexpr size_t kPromptColumns = 32;

// Draws a one-line text in the prompt's box, beside the field.
void ShowPromptText(PromptField field, size_t width, uint16_t token, ptrdiff_t rowOffset) {
  ShowPromptLine(width, token, {.column = field.column, .row = field.row + rowOffset}, false);
}

size_t PromptWidth(uint16_t token) { return GetHiiStringColumns(DriverHiiHandle, token); }

enum class PhaseEnd { kUnlocked, kGaveUp, kPowerCycle };

// One phase of the prompt: the user's password, or the master password. Counts the attempts of both phases.
PhaseEnd AskForDrivePassword(HddSecurityDriveRecord& drive, uint16_t name, bool user, size_t& attempts, size_t limit,
                             SecretText& text) {
  const uint16_t prompt = user ? STR_ENTER_HDD_USER_PASSWORD : STR_ENTER_HDD_MASTER_PASSWORD;
  // The user's prompt has the hint below its field, and the box holds both.
  const size_t width =
      std::max({kPromptColumns, PromptWidth(prompt), user ? PromptWidth(STR_HDD_MASTER_HINT) : size_t{0}});
  PromptField field = DrawPromptFrame(name, width);
  while (attempts < limit) {
    const std::optional<uint16_t> status = ReadSecurityStatus(*drive.protocol);
    if (status && (*status & HDD_SECURITY_ATTEMPTS_EXPIRED)) {
      const size_t powerWidth = std::max(kPromptColumns, PromptWidth(STR_HDD_POWER_CYCLE));
      field = DrawPromptFrame(name, powerWidth);
      ShowPromptLine(powerWidth, STR_HDD_POWER_CYCLE, field, true);
      return PhaseEnd::kPowerCycle;
    }
    ShowPromptText(field, width, prompt, -1);
    if (user) ShowPromptText(field, width, STR_HDD_MASTER_HINT, 1);
    if (EFI_ERROR(ReadPasswordField(text.Units(), field))) return PhaseEnd::kGaveUp;
    ++attempts;
    const bool unlocked = !EFI_ERROR(VerifyHddPassword(text.View(), drive, user));
    text.Clear();
    if (unlocked) return PhaseEnd::kUnlocked;
    if (attempts < kAllAttempts) ShowPromptLine(kPromptColumns, STR_INVALID_PASSWORD, field, true);
  }
  return PhaseEnd::kGaveUp;
}

}  // namespace

void UnlockHddsAtPost(uint16_t name, HddSecurityDriveRecord& drive) {
  HookPollPostKeys();
  DropPendingKeys();
  SignalProtocolGuid(HDD_PROMPT_START_SIGNAL_GUID);

  SecretText text(kHddPasswordBytes - 1);
  size_t attempts = 0;
  PhaseEnd end = AskForDrivePassword(drive, name, /*user=*/true, attempts, kUserAttempts, text);
  bool lockedOut = false;
  if (end == PhaseEnd::kGaveUp) {
    const std::optional<uint32_t> flags = ReadPasswordFlags(*drive.protocol);
    if (!flags) {
      lockedOut = true;
    } else if ((*flags & HDD_PASSWORD_MASTER_ALLOWED) && attempts < kAllAttempts) {
      ClearScreen();
      FlushScreenBuffer();
      end = AskForDrivePassword(drive, name, /*user=*/false, attempts, kAllAttempts, text);
      lockedOut = end == PhaseEnd::kGaveUp;
    }
  }
  text.Clear();
  if (lockedOut) {
    const size_t width = std::max(kPromptColumns, PromptWidth(STR_HDD_LOCKED));
    ShowPromptLine(width, STR_HDD_LOCKED, DrawPromptFrame(name, width), true);
    SendStatusCode(EFI_ERROR_CODE | EFI_ERROR_MAJOR, kStatusCodeDriveLocked);
  }

  SignalProtocolGuid(HDD_PROMPT_END_SIGNAL_GUID);
  ClearScreenBuffer();
  ClearConsole(EFI_WHITE);
}

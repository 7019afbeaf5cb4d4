// What the text-mode interface needs of the folders above it.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "engine/setup/setup_data.h"
#include "platform/protocols/post_manager.h"

struct PostScreenDelegateProtocol;
class TextControlBase;

// The driver that draws prompts in our place, brought up to date with our state; null when there is none.
PostScreenDelegateProtocol* LocatePostScreenDelegate();

namespace upcall {

// The control of a PASSWORD question, which asks for the old password and the new one twice.
std::unique_ptr<TextControlBase> MakePasswordControl();
// EFI_UNSUPPORTED for a question that is no drive password; any other error when the drive refused the password.
EFI_STATUS SetDrivePassword(const ControlRecord& control, std::u16string_view text);
// What a link to one of the special pages does besides showing it. True when it did something.
bool RunSpecialControlAction(const ControlRecord& control);
// The value that stands for a disabled entry in the cached boot or driver order.
uint16_t OrderDisabledValue(uint32_t variable);
// The device that a step of a legacy device priority brings to the question's place.
std::optional<uint16_t> BbsPriorityValue(const ControlRecord& control, bool up);

// The function keys of setup, which the frames of a text-mode page leave to the application.
std::span<const PostHotKey> SetupFunctionKeys();

}  // namespace upcall

// Passwords as they are stored: a random salt, then PBKDF2-HMAC-SHA256 of the upper-cased text, together as wide as the
// text's own field. A field of zeros means that there is no password.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

void UpperCaseAsciiLetters(std::span<char16_t> text);

// Handles HOOK_ENCODE_PASSWORD: turns a UTF-16 text that is padded with zeros into its stored form, in place.
void EncodePassword(std::span<uint8_t> field);

// The stored form of a text, `size` bytes wide. It differs on every call, so never compare two of them.
std::vector<uint8_t> EncodePasswordCopy(std::u16string_view text, size_t size);

bool IsPasswordStored(std::span<const uint8_t> field);

// The one way to check a password, in constant time. False when none is stored. `encoded` is false for the passwords of
// other drivers, which are stored as they were typed.
bool PasswordMatches(std::u16string_view text, std::span<const uint8_t> stored, bool encoded = true);

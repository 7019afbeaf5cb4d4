#include "post/security/password_encoding.h"

extern "C" {
#include <mbedtls/constant_time.h>
}
#include <mbedtls/pkcs5.h>
#include <mbedtls/sha256.h>

#include <array>

#include "engine/hooks/hooks.h"
#include "platform/base/protocol.h"
#include "platform/base/scope.h"
#include "platform/base/text.h"
#include "platform/hardware/hardware.h"
#include "platform/settings.h"
#include "textui/secret_text.h"

namespace {

using Salt = std::array<uint8_t, 8>;

// A check goes through the encoding hook too, which a board may have replaced, so the salt cannot be an argument.
std::optional<Salt> saltBeingChecked;

// A salt need not be secret, only different every time.
Salt NewSalt() {
  struct {
    EFI_TIME time;
    uint64_t count;
    uint64_t cycles;
  } seed{.cycles = ReadTimeStampCounter()};
  gRT->GetTime(&seed.time, nullptr);
  gBS->GetNextMonotonicCount(&seed.count);
  std::array<uint8_t, 32> digest{};
  mbedtls_sha256_ret(BytesOf(seed).data(), sizeof seed, digest.data(), false);
  Salt salt = ReadPadded<Salt>(digest);
  // Readers take a first unit of zero for "no password".
  salt.front() |= 1;
  return salt;
}

bool DeriveKey(ByteView text, ByteView salt, MutableByteView key) {
  mbedtls_md_context_t hmac;
  mbedtls_md_init(&hmac);
  const ScopeExit release([&] { mbedtls_md_free(&hmac); });
  return mbedtls_md_setup(&hmac, mbedtls_md_info_from_type(MBEDTLS_MD_SHA256), true) == 0 &&
         mbedtls_pkcs5_pbkdf2_hmac(&hmac, text.data(), text.size(), salt.data(), salt.size(),
                                   settings::kPasswordHashIterations, static_cast<uint32_t>(key.size()),
                                   key.data()) == 0;
}

Bytes PaddedCopy(std::u16string_view text, size_t size) {
  Bytes field(size);
  std::ranges::copy(ElementBytes(text.substr(0, size / sizeof(char16_t))), field.begin());
  return field;
}

}  // namespace

void UpperCaseAsciiLetters(std::span<char16_t> text) {
  for (char16_t& character : text) character = ToAsciiUpper(character);
}

void EncodePassword(std::span<uint8_t> field) {
  SecretText text(field.size() / sizeof(char16_t));
  std::copy_n(field.data(), text.Padded().size(), reinterpret_cast<uint8_t*>(text.Units().data()));
  WipeMemory(field.data(), field.size());
  if (text.IsEmpty()) return;
  UpperCaseAsciiLetters(text.Units());

  const Salt salt = saltBeingChecked ? *saltBeingChecked : NewSalt();
  const size_t saltSize = std::min(salt.size(), field.size() / 2);
  std::copy_n(salt.begin(), saltSize, field.begin());
  // Without a key the field matches no text at all, which is the safe way to fail.
  if (!DeriveKey(ElementBytes(text.View()), field.first(saltSize), field.subspan(saltSize))) field.front() ^= 2;
}

std::vector<uint8_t> EncodePasswordCopy(std::u16string_view text, size_t size) {
  Bytes field = PaddedCopy(text, size);
  if (!text.empty()) HookEncodePassword(field);
  return field;
}

bool PasswordMatches(std::u16string_view text, std::span<const uint8_t> stored, bool encoded) {
  if (text.empty() || !IsPasswordStored(stored) || ElementBytes(text).size() > stored.size()) return false;
  const ScopedValue salt(saltBeingChecked, ReadPadded<Salt>(stored));
  Bytes candidate = encoded ? EncodePasswordCopy(text, stored.size()) : PaddedCopy(text, stored.size());
  const bool equal = mbedtls_ct_memcmp(candidate.data(), stored.data(), stored.size()) == 0;
  Wipe(candidate);
  return equal;
}

bool IsPasswordStored(std::span<const uint8_t> field) {
  return std::ranges::any_of(field, [](uint8_t byte) { return byte != 0; });
}

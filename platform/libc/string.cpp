// The str* functions that the libraries and the compiler call.

#include <cstdint>
#include <cstring>

extern "C" {

size_t strlen(const char* text) {
  size_t length = 0;
  while (text[length]) ++length;
  return length;
}

int strncmp(const char* a, const char* b, size_t limit) {
  for (size_t i = 0; i < limit; ++i) {
    if (a[i] != b[i] || !a[i]) return static_cast<uint8_t>(a[i]) - static_cast<uint8_t>(b[i]);
  }
  return 0;
}

int strcmp(const char* a, const char* b) { return strncmp(a, b, SIZE_MAX); }

char* strcpy(char* to, const char* from) { return static_cast<char*>(memcpy(to, from, strlen(from) + 1)); }

char* strchr(const char* text, int character) { return static_cast<char*>(memchr(text, character, strlen(text) + 1)); }

char* strstr(const char* text, const char* part) {
  const size_t length = strlen(part);
  for (; strncmp(text, part, length) != 0; ++text) {
    if (!*text) return nullptr;
  }
  return const_cast<char*>(text);
}

}  // extern "C"

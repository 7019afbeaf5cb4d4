// What compiled C++ and the standard library's headers expect of a runtime. Without exceptions, whatever would have
// been thrown stops the machine with a message.

#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <utility>

#include "platform/base/debug.h"
#include "platform/uefi/console.h"
#include "platform/uefi/services.h"

namespace {

[[noreturn]] void Halt(const char16_t* reason) {
  if (gST->ConOut) {
    gST->ConOut->OutputString(gST->ConOut, u"\r\nThe firmware has stopped: ");
    gST->ConOut->OutputString(gST->ConOut, reason);
  }
  // Printing allocates, so it may end up here again.
  static bool printing = false;
  if (!std::exchange(printing, true)) DebugPrint("The firmware has stopped: %s\n", reason);
  for (;;) asm volatile("hlt");
}

}  // namespace

void* operator new(size_t size) {
  void* block = malloc(size);
  if (!block) std::__throw_bad_alloc();
  return block;
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return malloc(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return malloc(size); }
void operator delete(void* block) noexcept { free(block); }
void operator delete[](void* block) noexcept { free(block); }
void operator delete(void* block, size_t) noexcept { free(block); }
void operator delete[](void* block, size_t) noexcept { free(block); }

namespace std {

const nothrow_t nothrow{};

void __throw_bad_alloc() { Halt(u"out of memory"); }
void __throw_bad_array_new_length() { Halt(u"an array is too long"); }
void __throw_length_error(const char*) { Halt(u"a container is too long"); }
void __throw_logic_error(const char*) { Halt(u"a text is null"); }
void __throw_out_of_range(const char*) { Halt(u"an index is out of range"); }
void __throw_out_of_range_fmt(const char*, ...) { Halt(u"an index is out of range"); }
void __throw_bad_function_call() { Halt(u"an empty function was called"); }
void terminate() noexcept { Halt(u"terminated"); }

// Only asked for by code that std::make_shared of older compilers left behind.
bool _Sp_make_shared_tag::_S_eq(const type_info&) noexcept { return false; }

}  // namespace std

extern "C" {

// Tells the standard library that there is one thread.
int _CRT_MT = 0;

void abort() { Halt(u"aborted"); }
void __cxa_pure_virtual() { Halt(u"a pure virtual function was called"); }
void __cxa_throw_bad_array_new_length() { std::__throw_bad_array_new_length(); }

// An image never exits, so its static objects are never destroyed.
int atexit(void (*)()) { return 0; }

}  // extern "C"

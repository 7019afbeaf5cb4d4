// Memory whose amount someone else chose: a file's size, a length in a header, a count that another driver passes.
// The firmware has no exceptions, so a container that cannot have its memory stops the machine. These find out first
// and leave the container as it was, so that the caller can answer EFI_OUT_OF_RESOURCES instead.
#pragma once

#include <algorithm>
#include <cstddef>
#include <type_traits>

// Whether a block of `bytes` can be had now. The heap hands it out and takes it back at once, so that the container
// that asks for it next is served from the same place.
bool CanAllocate(size_t bytes);

// Room for `count` elements; false, with nothing changed, when it cannot be had.
template <typename Container>
[[nodiscard]] bool TryReserve(Container& container, size_t count) {
  if (count <= container.capacity()) return true;
  if (count >= container.max_size()) return false;
  using Element = std::remove_cvref_t<decltype(*container.data())>;
  // A string may take up to twice what it had, and one more for its terminator.
  const size_t elements = std::max(count, 2 * container.capacity()) + 1;
  size_t bytes = 0;
  if (__builtin_mul_overflow(elements, sizeof(Element), &bytes) || !CanAllocate(bytes)) return false;
  container.reserve(count);
  return true;
}

template <typename Container>
[[nodiscard]] bool TryResize(Container& container, size_t count) {
  if (!TryReserve(container, count)) return false;
  container.resize(count);
  return true;
}

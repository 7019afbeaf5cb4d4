// qsort, as a Shell sort: it needs no memory and no recursion, and the libraries sort only short tables.

#include <algorithm>
#include <cstdlib>

extern "C" void qsort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*)) {
  const auto at = [=](size_t index) { return static_cast<char*>(base) + index * size; };
  for (size_t gap = count / 2; gap > 0; gap /= 2) {
    for (size_t next = gap; next < count; ++next) {
      for (size_t i = next; i >= gap && compare(at(i - gap), at(i)) > 0; i -= gap) {
        std::swap_ranges(at(i), at(i + 1), at(i - gap));
      }
    }
  }
}

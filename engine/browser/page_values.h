// Applying or discarding the values of one form, and of every form that it links to, at its driver's request. Other
// edits to the same variables stay in the cache.
#pragma once

#include <cstddef>

void CommitPageValues(size_t page);
void DiscardPageValues(size_t page);

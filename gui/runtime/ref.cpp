/*
 * Carries out the two steps of an object's end. The last Release puts the object in the graveyard
 * and retires it, which unhooks its weak links; DestroyRetired later deletes it if it is still
 * unreferenced. The links form a doubly linked list whose head is in the object, so Watch can
 * unhook one without a search.
 */
#include "gui/runtime/ref.h"

#include <cstddef>
#include <vector>

namespace {

uint64_t nextSerial = 0;

std::vector<RefCounted*>& Graveyard() {
  static auto& objects = *new std::vector<RefCounted*>;
  return objects;
}

}  // namespace

RefCounted::RefCounted() : serial_(nextSerial++) {}

RefCounted::~RefCounted() {
  while (weakLinks_) weakLinks_->Watch(nullptr);
}

uint64_t RefCounted::NextSerial() { return nextSerial; }

void RefCounted::Release() {
  if (--references_ > 0) return;
  // An object can be referenced and released again before the sweep; a second entry would have it
  // deleted twice.
  if (!std::exchange(queued_, true)) Graveyard().push_back(this);
  Retire(*this);
}

void RefCounted::Retire(RefCounted& object) {
  if (std::exchange(object.retired_, true)) return;
  while (object.weakLinks_) object.weakLinks_->Watch(nullptr);
  object.OnRetired();
}

void RefCounted::DestroyRetired(uint64_t oldestSerial) {
  std::vector<RefCounted*>& graveyard = Graveyard();
  size_t kept = 0;
  // Destructors release more objects, so the list grows during the walk.
  for (size_t i = 0; i < graveyard.size(); ++i) {
    RefCounted* object = graveyard[i];
    if (object->serial_ < oldestSerial) {
      // Survivors move to the front; kept never passes i, so no unread entry is overwritten.
      graveyard[kept++] = object;
    } else if (object->references_ > 0) {
      // Referenced again, so it leaves the list; clearing the flag lets a later Release queue it
      // anew.
      object->queued_ = false;
    } else {
      delete object;
    }
  }
  graveyard.resize(kept);
}

void WeakLink::Watch(RefCounted* object) {
  if (object_) {
    (previous_ ? previous_->next_ : object_->weakLinks_) = next_;
    if (next_) next_->previous_ = previous_;
  }
  object_ = object && !object->retired_ ? object : nullptr;
  previous_ = nullptr;
  next_ = object_ ? std::exchange(object_->weakLinks_, this) : nullptr;
  if (next_) next_->previous_ = this;
}

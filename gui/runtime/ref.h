// Lifetime of the GUI's objects.
//
// Widgets are routinely torn down from inside their own callbacks, so losing the last reference does not destroy an
// object. It is *retired*: weak references to it clear at once and it hears no more timers or input, but it stays
// intact until the event loop knows that no caller can still be inside it. A plain pointer is therefore good for as
// long as the function that holds it runs, even across a modal dialog; one that is stored must be a Ref or a Weak,
// unless it points into the holder's own subtree.
#pragma once

#include <cstdint>
#include <utility>

class WeakLink;

class RefCounted {
 public:
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;

  void AddRef() { ++references_; }
  void Release();
  bool IsRetired() const { return retired_; }

  // Objects are numbered as they are made. A loop notes the next number when it starts, and then destroys only the
  // younger objects, which its callers cannot know.
  static uint64_t NextSerial();
  static void DestroyRetired(uint64_t oldestSerial = 0);

 protected:
  // Starts with no reference: the first Ref adopts the object.
  RefCounted();
  virtual ~RefCounted();

  virtual void OnRetired() {}
  static void Retire(RefCounted& object);

 private:
  friend class WeakLink;

  const uint64_t serial_;
  WeakLink* weakLinks_ = nullptr;
  int32_t references_ = 0;
  bool retired_ = false;
  bool queued_ = false;
};

// An owning reference.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(T* object) : object_(object) {
    if (object_) object_->AddRef();
  }
  Ref(const Ref& other) : Ref(other.object_) {}
  template <typename U>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}
  Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ~Ref() {
    if (object_) object_->Release();
  }
  Ref& operator=(Ref other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }

  T* Get() const { return object_; }
  T* operator->() const { return object_; }
  operator T*() const { return object_; }

 private:
  T* object_ = nullptr;
};

template <typename T, typename... Args>
Ref<T> MakeRef(Args&&... args) {
  return new T(std::forward<Args>(args)...);
}

// The untyped half of Weak: a link in the list of those that watch one object.
class WeakLink {
 public:
  constexpr WeakLink() = default;
  WeakLink(const WeakLink& other) { Watch(other.object_); }
  WeakLink& operator=(const WeakLink& other) {
    Watch(other.object_);
    return *this;
  }
  ~WeakLink() { Watch(nullptr); }

 protected:
  void Watch(RefCounted* object);

  RefCounted* object_ = nullptr;

 private:
  friend class RefCounted;

  WeakLink* previous_ = nullptr;
  WeakLink* next_ = nullptr;
};

// A pointer that becomes null when its object is retired.
template <typename T>
class Weak : WeakLink {
 public:
  constexpr Weak() = default;
  Weak(T* object) { Watch(object); }
  Weak& operator=(T* object) {
    Watch(object);
    return *this;
  }

  T* Get() const { return static_cast<T*>(object_); }
  T* operator->() const { return Get(); }
  operator T*() const { return Get(); }
};

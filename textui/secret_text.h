// A text of bounded length that leaves no trace in memory: it never moves, and is wiped whenever it is shortened.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class SecretText {
 public:
  explicit SecretText(size_t capacity = 0) : units_(capacity + 1) {}
  SecretText(size_t capacity, std::u16string_view text) : SecretText(capacity) { Assign(text); }
  SecretText(SecretText&& other) : SecretText() { units_.swap(other.units_); }
  SecretText& operator=(SecretText&& other) {
    Clear();
    units_.swap(other.units_);
    return *this;
  }
  ~SecretText() { Clear(); }

  size_t Capacity() const { return units_.size() - 1; }
  size_t Length() const { return View().size(); }
  bool IsEmpty() const { return units_.front() == 0; }
  const char16_t* Terminated() const { return units_.data(); }
  std::u16string_view View() const {
    return {units_.data(), static_cast<size_t>(std::find(units_.begin(), units_.end() - 1, 0) - units_.begin())};
  }

  // The whole buffer with its terminator, for whoever fills or changes it in place.
  std::span<char16_t> Units() { return units_; }
  // As it is stored: padded with zeros to the capacity, without a terminator.
  std::span<const uint8_t> Padded() const {
    return {reinterpret_cast<const uint8_t*>(units_.data()), Capacity() * sizeof(char16_t)};
  }

  // Cuts a text that is too long.
  void Assign(std::u16string_view text) {
    Clear();
    text.copy(units_.data(), Capacity());
  }
  // False when the text is full.
  bool Append(char16_t character) {
    const size_t length = Length();
    if (length == Capacity()) return false;
    units_[length] = character;
    return true;
  }
  void RemoveLast() {
    if (!IsEmpty()) units_[Length() - 1] = 0;
  }
  void Clear() {
    for (volatile char16_t& unit : units_) unit = 0;
  }

 private:
  std::vector<char16_t> units_;
};

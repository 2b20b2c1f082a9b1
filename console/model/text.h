// A byte string of at most N bytes, stored in place. Storing a longer text keeps its first N
// bytes. The bytes are code page 437 characters and are never interpreted here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "console/model/byte_copy.h"

template <std::size_t N>
class Text {
  static_assert(N >= 1 && N <= 255, "texts hold at most 255 bytes");

 public:
  constexpr Text() = default;
  constexpr Text(std::string_view s) { assign(s); }  // NOLINT: implicit on purpose

  constexpr Text& operator=(std::string_view s) {
    assign(s);
    return *this;
  }

  constexpr void assign(std::string_view s) {
    size_ = 0;
    append(s);
  }
  constexpr void append(std::string_view s) {
    const std::size_t n = s.size() < N - size_ ? s.size() : N - size_;
    if (std::is_constant_evaluated()) {
      for (std::size_t i = 0; i < n; ++i) data_[size_ + i] = s[i];
    } else {
      copyBytes(data_ + size_, s.data(), n);
    }
    size_ = static_cast<std::uint8_t>(size_ + n);
  }
  constexpr void append(char c) {
    if (size_ < N) data_[size_++] = c;
  }
  // count copies of c, as many as fit.
  constexpr void append(std::size_t count, char c) {
    const std::size_t n = count < N - size_ ? count : N - size_;
    for (std::size_t i = 0; i < n; ++i) data_[size_ + i] = c;
    size_ = static_cast<std::uint8_t>(size_ + n);
  }
  constexpr void clear() { size_ = 0; }

  constexpr std::string_view view() const { return {data_, size_}; }
  constexpr operator std::string_view() const { return view(); }  // NOLINT
  constexpr std::size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }
  static constexpr std::size_t capacity() { return N; }
  constexpr char operator[](std::size_t i) const { return data_[i]; }

  friend constexpr bool operator==(const Text& a, std::string_view b) { return a.view() == b; }

 private:
  char data_[N] = {};
  std::uint8_t size_ = 0;
};

// Appends n in decimal, without leading zeros or blanks.
template <std::size_t N>
constexpr void appendDecimal(Text<N>& t, long n) {
  unsigned long magnitude =
      n < 0 ? 0UL - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
  if (n < 0) t.append('-');
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (count > 0) t.append(digits[--count]);
}

// The shape of the escape sequences that keys send: ESC [ (CSI) or ESC O (SS3), parameter
// bytes, and a final byte. The key decoder reads how far pending bytes form one; the built-in
// key table is checked to hold only whole ones.
#pragma once

#include <cstddef>
#include <string_view>

constexpr bool isParameterByte(unsigned char b) {
  return b >= 0x30 && b <= 0x3f;
}
constexpr bool isIntermediateByte(unsigned char b) {
  return b >= 0x20 && b <= 0x2f;
}
constexpr bool isFinalByte(unsigned char b) {
  return b >= 0x40 && b <= 0x7e;
}

// How far bytes that start with ESC form an ESC [ or ESC O sequence.
enum class Shape { kNotSequence, kUnfinished, kComplete, kAborted };
struct Syntax {
  Shape shape;
  std::size_t length;  // kComplete: the whole sequence; kAborted: the bytes before the stray one
};

constexpr Syntax parseSyntax(std::string_view p) {
  const std::size_t n = p.size();
  if (n < 2 || (p[1] != '[' && p[1] != 'O')) return {Shape::kNotSequence, 0};
  const bool csi = p[1] == '[';
  if (csi && n > 2 && p[2] == '[') {
    // The Linux console's ESC [ [ A: exactly one more byte.
    if (n < 4) return {Shape::kUnfinished, 0};
    const auto b = static_cast<unsigned char>(p[3]);
    return b >= 0x20 && b <= 0x7e ? Syntax{Shape::kComplete, 4} : Syntax{Shape::kAborted, 3};
  }
  for (std::size_t i = 2; i < n; ++i) {
    const auto b = static_cast<unsigned char>(p[i]);
    if (isParameterByte(b)) continue;
    // rxvt ends its Shift forms with '$', which would otherwise be an intermediate byte.
    if (csi && b == '$') return {Shape::kComplete, i + 1};
    if (isIntermediateByte(b)) {
      if (csi) continue;
      return {Shape::kComplete, i + 1};  // ESC O SP and the like
    }
    if (isFinalByte(b)) return {Shape::kComplete, i + 1};
    return {Shape::kAborted, i};  // a control or 8-bit byte cuts the sequence short
  }
  return {Shape::kUnfinished, 0};
}

// What a mouse event on the screen stands for. The terminal layer decodes mouse reports into
// MouseClick values; a program that wants them hands its keyboard a PointerMap, which says which
// key, if any, the event presses. The keyboard then delivers that key like any other, in order
// with the keys typed around it.
#pragma once

#include <cstdint>

enum class MouseKind : std::uint8_t {
  kPress,      // a button went down
  kRelease,    // a button came up
  kWheelUp,    // the wheel turned away from the user
  kWheelDown,  // the wheel turned towards the user
  kDrag,       // the pointer moved with a button held
  kOther,      // the wheel tilted, an extra button, a move with no button held
};

// Buttons as the X protocol numbers them: 1 left, 2 middle, 3 right, 4 to 7 the wheel's four
// directions, 8 to 11 the extra buttons; 0 when the report does not say (an old-style release).
inline constexpr std::uint8_t kLeftButton = 1;

// Modifier keys held during the event, as bits.
inline constexpr std::uint8_t kMouseShift = 1;
inline constexpr std::uint8_t kMouseAlt = 2;
inline constexpr std::uint8_t kMouseCtrl = 4;

struct MouseClick {
  MouseKind kind = MouseKind::kOther;
  std::uint8_t button = 0;
  std::uint8_t modifiers = 0;
  int column = 0;  // screen column, 1-based
  int row = 0;     // screen row, 1-based
  friend bool operator==(const MouseClick&, const MouseClick&) = default;
};

class PointerMap {
 public:
  virtual ~PointerMap() = default;
  // The scan code of the extended key the event presses, or 0 when it presses nothing.
  virtual int keyFor(const MouseClick& click) const = 0;
};

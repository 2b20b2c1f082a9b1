// Mouse reports: the button byte's bits are the same in both forms (low two bits the button, 4
// Shift, 8 Meta, 16 Ctrl, 32 motion, 64 wheel, 128 the extra buttons); they differ in how the
// numbers are written and in how a release is told.
#include "console/term/input/mouse_report.h"

namespace {

constexpr std::string_view kSgrStart = "\x1b[<";
constexpr std::string_view kX10Start = "\x1b[M";
constexpr std::size_t kX10Length = kX10Start.size() + 3;
// The raw bytes of the X10 form carry their value plus this.
constexpr int kX10Offset = 32;
constexpr int kMaxButtonCode = 255;

constexpr int kShiftBit = 4, kMetaBit = 8, kCtrlBit = 16, kMotionBit = 32, kWheelBit = 64,
              kExtraBit = 128;

enum class Form { kSgr, kX10 };

std::uint8_t modifiersOf(int code) {
  std::uint8_t m = 0;
  if (code & kShiftBit) m |= kMouseShift;
  if (code & kMetaBit) m |= kMouseAlt;
  if (code & kCtrlBit) m |= kMouseCtrl;
  return m;
}

// What the button code says. released: the SGR form's final 'm'.
MouseClick decodeButton(int code, bool released, Form form) {
  MouseClick click;
  click.modifiers = modifiersOf(code);
  const int low = code & 3;
  if (code & kExtraBit) {
    click.kind = MouseKind::kOther;
    if (!(code & kWheelBit)) click.button = static_cast<std::uint8_t>(8 + low);
  } else if (code & kWheelBit) {
    click.button = static_cast<std::uint8_t>(4 + low);
    const bool step = !released && !(code & kMotionBit);
    click.kind = !step      ? MouseKind::kOther
                 : low == 0 ? MouseKind::kWheelUp
                 : low == 1 ? MouseKind::kWheelDown
                            : MouseKind::kOther;  // the wheel tilted left or right
  } else if (low == 3) {
    // The X10 form says "a button came up" without saying which; a move with no button held
    // (only the any-motion modes send one) and the SGR form's code 3 give nothing.
    const bool x10Release = form == Form::kX10 && !(code & kMotionBit);
    click.kind = x10Release ? MouseKind::kRelease : MouseKind::kOther;
  } else {
    click.button = static_cast<std::uint8_t>(1 + low);
    if (code & kMotionBit)
      click.kind = released ? MouseKind::kOther : MouseKind::kDrag;
    else
      click.kind = released ? MouseKind::kRelease : MouseKind::kPress;
  }
  return click;
}

bool isDigit(unsigned char b) {
  return b >= '0' && b <= '9';
}

MouseReport dropped(std::size_t length) {
  return {MouseParse::kDropped, length, {}};
}

// ESC [ < b ; x ; y M or m, three decimal numbers; anything else that ends like a control
// sequence is dropped through its final byte, and a stray byte ends it just before itself.
MouseReport parseSgr(std::string_view bytes) {
  int values[3] = {0, 0, 0};
  int count = 1;        // numbers begun so far
  bool digits = false;  // the current number has a digit
  bool wellFormed = true;
  for (std::size_t i = kSgrStart.size(); i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (isDigit(b)) {
      digits = true;
      int& v = values[count - 1];
      // Saturate: a huge number must not overflow, only be too large.
      if (v <= kMaxMouseCoordinate) v = v * 10 + (b - '0');
    } else if (b == ';') {
      wellFormed = wellFormed && digits && count < 3;
      if (count < 3) ++count;
      digits = false;
    } else if (b >= 0x20 && b <= 0x3f) {
      wellFormed = false;  // another parameter or intermediate byte: still the same sequence
    } else if (b >= 0x40 && b <= 0x7e) {
      const std::size_t length = i + 1;
      const int column = values[1], row = values[2];
      if (!wellFormed || !digits || count != 3 || (b != 'M' && b != 'm')) return dropped(length);
      if (values[0] > kMaxButtonCode) return dropped(length);
      if (column < 1 || column > kMaxMouseCoordinate || row < 1 || row > kMaxMouseCoordinate)
        return dropped(length);
      MouseClick click = decodeButton(values[0], b == 'm', Form::kSgr);
      click.column = column;
      click.row = row;
      return {MouseParse::kReport, length, click};
    } else {
      return dropped(i);
    }
  }
  return {MouseParse::kNeedMore, 0, {}};
}

// ESC [ M and three raw bytes, whatever they are.
MouseReport parseX10(std::string_view bytes) {
  if (bytes.size() < kX10Length) return {MouseParse::kNeedMore, 0, {}};
  const std::size_t at = kX10Start.size();
  const int code = static_cast<unsigned char>(bytes[at]) - kX10Offset;
  const int column = static_cast<unsigned char>(bytes[at + 1]) - kX10Offset;
  const int row = static_cast<unsigned char>(bytes[at + 2]) - kX10Offset;
  if (code < 0 || column < 1 || row < 1) return dropped(kX10Length);
  MouseClick click = decodeButton(code, false, Form::kX10);
  click.column = column;
  click.row = row;
  return {MouseParse::kReport, kX10Length, click};
}

}  // namespace

bool startsMouseReport(std::string_view bytes) {
  return bytes.starts_with(kSgrStart) || bytes.starts_with(kX10Start);
}

MouseReport parseMouseReport(std::string_view bytes) {
  if (bytes.starts_with(kSgrStart)) return parseSgr(bytes);
  if (bytes.starts_with(kX10Start)) return parseX10(bytes);
  return {};
}

MouseReport queuedReport(std::string_view bytes) {
  if (bytes.size() < kSgrStart.size())
    return {kSgrStart.starts_with(bytes) ? MouseParse::kNeedMore : MouseParse::kNotMouse, 0, {}};
  const MouseReport report = parseMouseReport(bytes);
  if (report.status == MouseParse::kNeedMore || report.status == MouseParse::kNotMouse ||
      report.length == bytes.size())
    return report;
  return {MouseParse::kNotMouse, report.length, {}};
}

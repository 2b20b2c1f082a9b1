// Mouse reports as xterm-like terminals send them while mouse reporting is on, taken apart
// without any terminal headers:
//   SGR form  ESC [ < b ; x ; y M   (a press, a wheel step, a drag)   ... m   (a release)
//   X10 form  ESC [ M b x y         three raw bytes, each the value plus 32
// The key decoder asks here whenever its pending bytes start with ESC [ < or ESC [ M, so that a
// report is never misread as keys, and a report it cannot use is dropped whole like any other
// unknown sequence.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/model/pointer_map.h"

// The largest column or row a report may carry; a larger one, or 0, drops the report.
inline constexpr int kMaxMouseCoordinate = 9999;

enum class MouseParse {
  kNotMouse,  // the bytes do not start ESC [ < or ESC [ M
  kNeedMore,  // the start of a report: wait for more bytes
  kReport,    // a whole report, in click
  kDropped,  // a whole report, or the start of one cut short, that gives nothing: drop length bytes
};

struct MouseReport {
  MouseParse status = MouseParse::kNotMouse;
  std::size_t length = 0;  // kReport and kDropped: how many bytes it takes up
  MouseClick click;        // kReport only
};

// True when the bytes begin a mouse report of either form, ESC [ < or ESC [ M.
bool startsMouseReport(std::string_view bytes);

// Takes apart the report at the start of bytes (which may hold more after it).
MouseReport parseMouseReport(std::string_view bytes);

// For the reports queued at the head of the input, read a byte at a time: kNeedMore while the
// bytes can still become a report (a lone ESC and ESC [ too); kReport or kDropped once they are
// one whole report, to the last byte; kNotMouse once they cannot be, with length the bytes
// before the one that cut a report short (0: no report began).
MouseReport queuedReport(std::string_view bytes);

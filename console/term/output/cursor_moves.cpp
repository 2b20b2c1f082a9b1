// The moves weighed: the absolute one, always possible; a vertical move then a horizontal one;
// and CR LF to the start of the next row, then right from there. The first that is strictly
// cheaper than those before it wins.
#include "console/term/output/cursor_moves.h"

#include "console/model/text.h"

namespace {

// Backspaces cost one byte each; more than this many are never worth weighing against a move
// left.
constexpr int kMostBackspaces = 4;

// The cheapest of the candidates offered so far, and its kind.
template <typename Kind>
struct Cheapest {
  int bytes;
  Kind kind;
  void offer(int cost, Kind k) {
    if (cost < bytes) bytes = cost, kind = k;
  }
};

}  // namespace

CursorMoves::CursorMoves(const TerminalCaps& caps) : caps_(caps) {
  ansiCup_ = caps_.get(Cap::kCup) == "\x1b[%i%p1%d;%p2%dH";
  ansiCuf_ = caps_.get(Cap::kCuf) == "\x1b[%p1%dC";
  ansiCub_ = caps_.get(Cap::kCub) == "\x1b[%p1%dD";
  ansiCuu_ = caps_.get(Cap::kCuu) == "\x1b[%p1%dA";
  ansiCud_ = caps_.get(Cap::kCud) == "\x1b[%p1%dB";
  ansiHpa_ = caps_.get(Cap::kHpa) == "\x1b[%i%p1%dG";
  ansiVpa_ = caps_.get(Cap::kVpa) == "\x1b[%i%p1%dd";
  backspace_ = caps_.get(Cap::kCub1) == "\b";
  lineFeed_ = caps_.get(Cap::kCud1) == "\n" && caps_.get(Cap::kCr) == "\r";
}

CursorMove CursorMoves::absolute(CursorPosition to) const {
  CursorMove move;
  move.from = move.to = to;
  move.bytes = ansiCup_ ? 4 + decimalDigits(to.row + 1) + decimalDigits(to.column + 1)
                        : static_cast<int>(caps_.cursorTo(to.row, to.column).size());
  return move;
}

CursorMove CursorMoves::cheapest(CursorPosition from, CursorPosition to) const {
  using Vertical = CursorMove::Vertical;
  using Horizontal = CursorMove::Horizontal;
  CursorMove best = absolute(to);
  best.from = from;

  Cheapest<Vertical> v{0, Vertical::kNone};
  if (to.row != from.row) {
    const int d = to.row - from.row;
    v.bytes = kTooDear;
    if (d < 0 && ansiCuu_) v.offer(csiLength(-d, true), Vertical::kUp);
    // The scroll region is the whole screen and the cursor is below its top row: the reverse
    // index only moves it.
    if (d == -1 && caps_.has(Cap::kRi))
      v.offer(static_cast<int>(caps_.get(Cap::kRi).size()), Vertical::kReverseIndex);
    if (d > 0 && ansiCud_) v.offer(csiLength(d, true), Vertical::kDown);
    if (ansiVpa_) v.offer(csiLength(to.row + 1, true), Vertical::kVpa);
  }
  Cheapest<Horizontal> h{0, Horizontal::kNone};
  if (to.column != from.column) {
    const int d = to.column - from.column;
    if (to.column == 0) {
      h = {1, Horizontal::kCr};  // the entry's cr, counted as the one byte it nearly always is
    } else {
      h.bytes = kTooDear;
      if (d > 0 && ansiCuf_) h.offer(csiLength(d, true), Horizontal::kRight);
      if (d < 0 && backspace_ && -d <= kMostBackspaces) h.offer(-d, Horizontal::kBackspace);
      if (d < 0 && ansiCub_) h.offer(csiLength(-d, true), Horizontal::kLeft);
      if (ansiHpa_) h.offer(csiLength(to.column + 1, true), Horizontal::kHpa);
      if (ansiCuf_) h.offer(1 + csiLength(to.column, true), Horizontal::kCrRight);
    }
  }
  if (v.bytes + h.bytes < best.bytes) {
    best.absolute = false;
    best.vertical = v.kind;
    best.horizontal = h.kind;
    best.bytes = v.bytes + h.bytes;
  }

  if (lineFeed_ && to.row == from.row + 1) {
    // CR LF, or LF where the terminal's output adds the CR: two bytes either way. Then right
    // from the first column, by cuf where it is no longer than hpa.
    Cheapest<Horizontal> right{to.column == 0 ? 0 : kTooDear, Horizontal::kNone};
    if (to.column > 0 && ansiHpa_) right.offer(csiLength(to.column + 1, true), Horizontal::kHpa);
    if (to.column > 0 && ansiCuf_ && csiLength(to.column, true) <= right.bytes)
      right = {csiLength(to.column, true), Horizontal::kRight};
    if (2 + right.bytes < best.bytes) {
      best.absolute = false;
      best.vertical = Vertical::kLineFeed;
      best.horizontal = right.kind;
      best.bytes = 2 + right.bytes;
    }
  }
  return best;
}

void CursorMoves::write(const CursorMove& move, FrameBuffer& out) const {
  const CursorPosition to = move.to;
  if (move.absolute) {
    if (!ansiCup_) {
      out.append(caps_.cursorTo(to.row, to.column));
      return;
    }
    Text<16> s("\x1b[");
    appendDecimal(s, to.row + 1);
    s.append(';');
    appendDecimal(s, to.column + 1);
    s.append('H');
    out.append(s.view());
    return;
  }
  int column = move.from.column;
  switch (move.vertical) {
    case CursorMove::Vertical::kUp:
      out.appendCsi(move.from.row - to.row, 'A', true);
      break;
    case CursorMove::Vertical::kReverseIndex:
      out.append(caps_.get(Cap::kRi));
      break;
    case CursorMove::Vertical::kDown:
      out.appendCsi(to.row - move.from.row, 'B', true);
      break;
    case CursorMove::Vertical::kVpa:
      out.appendCsi(to.row + 1, 'd', true);
      break;
    case CursorMove::Vertical::kLineFeed:
      out.append(lineFeedReturns_ ? "\n" : "\r\n");
      column = 0;
      break;
    case CursorMove::Vertical::kNone:
      break;
  }
  switch (move.horizontal) {
    case CursorMove::Horizontal::kCr:
      out.append(caps_.get(Cap::kCr));
      break;
    case CursorMove::Horizontal::kCrRight:
      out.append(caps_.get(Cap::kCr));
      out.appendCsi(to.column, 'C', true);
      break;
    case CursorMove::Horizontal::kRight:
      out.appendCsi(to.column - column, 'C', true);
      break;
    case CursorMove::Horizontal::kLeft:
      out.appendCsi(column - to.column, 'D', true);
      break;
    case CursorMove::Horizontal::kBackspace:
      out.appendCopies("\b", column - to.column);
      break;
    case CursorMove::Horizontal::kHpa:
      out.appendCsi(to.column + 1, 'G', true);
      break;
    case CursorMove::Horizontal::kNone:
      break;
  }
}

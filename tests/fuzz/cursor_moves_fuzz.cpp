// Arbitrary moves of the cursor on terminals with arbitrary sets of the move capabilities. Each
// move the cost model chooses, replayed on a cursor that follows the ANSI moves, ends on the cell
// asked for; its cost is the bytes the terminal receives (a line feed with the CR the output
// adds); and it never costs more than the absolute move.
//
// Input: records of six bytes. The first says which capabilities the terminal has: bit 0 hpa
// and vpa, bits 1 to 4 no cuf, cub, cuu, cud, bit 5 ri, bit 6 a cup that goes through tparm,
// bit 7 a cub1 that is not BS. The second: bit 0 the output turns LF into CR LF, bit 1 the
// cursor's position is not known, bit 2 a cud1 that is not LF. Then the row and column the move
// starts from and the row and column it goes to (rows below 100, columns below 200).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/term/output/cursor_moves.h"
#include "fuzz_check.h"

namespace {

struct StringSink : OutputSink {
  std::string out;
  FUZZ_HARNESS void write(const char* data, std::size_t size) override { out.append(data, size); }
};

// Where the bytes leave a cursor that starts at `at`; row -1 when they hold anything but a move.
FUZZ_HARNESS CursorPosition replay(std::string_view bytes, CursorPosition at, bool crlf) {
  const CursorPosition bad{-1, -1};
  for (std::size_t i = 0; i < bytes.size();) {
    const char c = bytes[i++];
    if (c == '\r') {
      at.column = 0;
    } else if (c == '\n') {
      ++at.row;
      if (crlf) at.column = 0;
    } else if (c == '\b') {
      --at.column;
    } else if (c == '\x1b' && i < bytes.size() && bytes[i] == 'M') {
      ++i;
      --at.row;
    } else if (c == '\x1b' && i < bytes.size() && bytes[i] == '[') {
      ++i;
      int n[2] = {-1, -1}, count = 0;
      while (i < bytes.size() && (bytes[i] == ';' || (bytes[i] >= '0' && bytes[i] <= '9'))) {
        if (bytes[i] == ';') {
          if (++count > 1) return bad;
        } else {
          n[count] = (n[count] < 0 ? 0 : n[count] * 10) + (bytes[i] - '0');
        }
        ++i;
      }
      if (i == bytes.size()) return bad;
      const int p = n[0] < 0 ? 1 : n[0];
      switch (bytes[i++]) {
        case 'A':
          at.row -= p;
          break;
        case 'B':
          at.row += p;
          break;
        case 'C':
          at.column += p;
          break;
        case 'D':
          at.column -= p;
          break;
        case 'G':
          at.column = p - 1;
          break;
        case 'd':
          at.row = p - 1;
          break;
        case 'H':
          at = {p - 1, (n[1] < 0 ? 1 : n[1]) - 1};
          break;
        default:
          return bad;
      }
    } else {
      return bad;
    }
  }
  return at;
}

FUZZ_HARNESS void check(const std::uint8_t* r) {
  TerminalCaps caps = TerminalCaps::ansi();
  if (r[0] & 1) caps.set(Cap::kHpa, "\x1b[%i%p1%dG").set(Cap::kVpa, "\x1b[%i%p1%dd");
  if (r[0] & 2) caps.set(Cap::kCuf, "");
  if (r[0] & 4) caps.set(Cap::kCub, "");
  if (r[0] & 8) caps.set(Cap::kCuu, "");
  if (r[0] & 16) caps.set(Cap::kCud, "");
  if (r[0] & 32) caps.set(Cap::kRi, "\x1bM");
  if (r[0] & 64) caps.set(Cap::kCup, "\x1b[%i%p1%{0}%+%d;%p2%dH");
  if (r[0] & 128) caps.set(Cap::kCub1, "\x1b[D");
  if (r[1] & 4) caps.set(Cap::kCud1, "\x1b[B");
  const bool crlf = (r[1] & 1) != 0, known = (r[1] & 2) == 0;
  const CursorPosition from{r[2] % 100, r[3] % 200}, to{r[4] % 100, r[5] % 200};

  CursorMoves moves(caps);
  moves.setLineFeedReturns(crlf);
  const CursorMove move = known ? moves.cheapest(from, to) : moves.absolute(to);
  StringSink sink;
  FrameBuffer out(sink);
  moves.write(move, out);
  out.flush();

  const CursorPosition end = replay(sink.out, from, crlf);
  FUZZ_CHECK(end == to, "from %d,%d to %d,%d: ends at %d,%d", from.row, from.column, to.row,
             to.column, end.row, end.column);
  std::size_t received = sink.out.size();
  if (crlf)
    for (char c : sink.out) received += c == '\n';
  FUZZ_CHECK(static_cast<std::size_t>(move.bytes) == received, "costs %d, %zu received", move.bytes,
             received);
  FUZZ_CHECK(move.bytes <= moves.absolute(to).bytes, "costs %d, the absolute move %d", move.bytes,
             moves.absolute(to).bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i + 6 <= size; i += 6) check(data + i);
  return 0;
}

// Writing the screen model out as text lines.
#include "console/term/output/screen_text.h"

#include "console/term/terminfo/ansi_colour.h"

namespace {

// Every cell states its colours in full, so the text looks the same whatever attributes the
// terminal had before.
void appendAttr(std::uint8_t attr, const TerminalCaps& caps, std::string& out) {
  const AnsiLook a = ansiLook(attr, caps.brightColors(), caps.colors() > 0);
  out += caps.get(Cap::kSgr0);
  if (a.bold) out += caps.get(Cap::kBold);
  if (a.blink) out += caps.get(Cap::kBlink);
  if (a.fg >= 0) out += caps.foreground(a.fg);
  if (a.bg >= 0) out += caps.background(a.bg);
}

}  // namespace

void appendScreenText(const Screen& screen, const GlyphTable& glyphs, const TerminalCaps* colours,
                      std::string& out) {
  for (int row = 1; row <= kScreenRows; ++row) {
    int last = kScreenColumns;
    if (colours == nullptr)
      while (last > 0 && glyphs[screen.cell(last, row).ch].view() == " ") --last;
    int attr = -1;
    for (int column = 1; column <= last; ++column) {
      const Cell& cell = screen.cell(column, row);
      if (colours != nullptr && cell.attr != attr) {
        appendAttr(cell.attr, *colours, out);
        attr = cell.attr;
      }
      out += glyphs[cell.ch].view();
    }
    if (colours != nullptr) out += colours->get(Cap::kSgr0);
    out += '\n';
  }
}

// Mouse reporting in the renderer: asked for at each take-over once it is set, and off again in
// every string the frames give the terminal up with, on terminals whose entry knows the mouse
// and on those it is set for by name alone.
#include <gtest/gtest.h>

#include <unistd.h>
#include <string>

#include "console/model/screen.h"
#include "console/term/output/renderer.h"
#include "console/term/terminfo/mouse_support.h"

namespace {

struct StringSink : OutputSink {
  std::string out;
  void write(const char* data, std::size_t size) override { out.append(data, size); }
  std::string take() { return std::exchange(out, {}); }
};

constexpr std::string_view kAllOff = "\x1b[?1000;1002;1003;1006l";

bool holds(std::string_view s, std::string_view part) {
  return s.find(part) != std::string_view::npos;
}

// The menu's kind of frame: not every cell light grey on black.
Screen menuScreen() {
  Screen screen;
  screen.setBackground(1);
  screen.clearWindow();
  screen.writeText("menu");
  return screen;
}

TEST(RendererMouse, OnAtEachTakeOverOffWhereverTheTerminalIsGivenUp) {
  const TerminalCaps xterm = [] {
    const TerminfoEntry entry("xterm-256color");
    return TerminalCaps::fromTerminfo(entry);
  }();
  const TerminalCaps ansi = TerminalCaps::ansi();
  const GlyphTable glyphs = GlyphTable::utf8();
  for (const TerminalCaps* caps : {&xterm, &ansi}) {
    SCOPED_TRACE(caps == &xterm ? "xterm-256color" : "no entry");
    StringSink sink;
    FrameBuffer frame(sink);
    Renderer r(*caps, glyphs, frame);
    r.setMouseReporting(true);
    Screen screen = menuScreen();

    r.render(screen);
    const std::string first = sink.take();
    // The take-over's own mouse reset comes first where the entry has one; then the menu's
    // modes, button events and SGR, never the motion modes.
    const std::size_t on = first.find(kMouseReportingOn);
    ASSERT_NE(on, std::string::npos) << first;
    if (caps == &xterm) {
      EXPECT_LT(first.find(kAllOff), on);
    }
    EXPECT_FALSE(holds(first, "1002h") || holds(first, "1003h") || holds(first, "1005h"));
    // While the menu has the terminal only its own modes need switching off.
    EXPECT_TRUE(holds(r.restoreSequence(), kMouseReportingOff));
    EXPECT_TRUE(holds(r.restoreSequenceAnyState(), kAllOff));

    // A frame that is no take-over does not ask again.
    screen.writeText("more");
    r.render(screen);
    EXPECT_FALSE(holds(sink.take(), kMouseReportingOn));

    // Given up (a started program, a stop, the end): off; while given up, any reset written
    // says off too.
    r.release();
    EXPECT_TRUE(holds(sink.take(), kMouseReportingOff));
    EXPECT_TRUE(holds(r.restoreSequence(), kAllOff));

    // Taken back: on again.
    r.render(screen);
    EXPECT_TRUE(holds(sink.take(), kMouseReportingOn));

    // Switched off: the next take-over does not ask; only the entry's own reset remains.
    r.setMouseReporting(false);
    r.release();
    sink.take();
    r.render(screen);
    EXPECT_FALSE(holds(sink.take(), kMouseReportingOn));
    EXPECT_EQ(holds(r.restoreSequenceAnyState(), kAllOff), caps == &xterm);
  }
}

TEST(RendererMouse, NeverAskedForUnlessSet) {
  const TerminalCaps ansi = TerminalCaps::ansi();
  const GlyphTable glyphs = GlyphTable::utf8();
  StringSink sink;
  FrameBuffer frame(sink);
  Renderer r(ansi, glyphs, frame);
  r.render(menuScreen());
  r.release();
  EXPECT_FALSE(holds(sink.out, "\x1b[?1000"));
  EXPECT_FALSE(holds(r.restoreSequenceAnyState(), "\x1b[?1000"));
}

}  // namespace

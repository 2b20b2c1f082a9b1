// The terminal emulator the renderer tests and the benchmarks read screens with: a stream read in
// pieces shows what the whole of it shows, and what the renderer must never send is caught even
// where a terminal would take it.
#include "support/terminal_emulator.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// A frame as the renderer writes one: take-over, clear, colours, moves, glyphs of one to four
// bytes, a repeat, an erase and the line-drawing set.
constexpr std::string_view kFrame =
    "\x1b[1;25r\x1b[?6l\x1b[4l\x1b(B\x1b[?7h\x1b[?1036s\x1b[?1036h\x1b[?25l\x1b[m\x1b[H\x1b[2J"
    "\x1b[1m\x1b[33;44m\xe2\x95\x94\xe2\x95\x90\x1b[9b\xe2\x95\x97\r\n\x1b[5m\x1b[94mA\xc2\xa2"
    "\xf0\x9f\x99\x82\x1b[3CB\x1b[2X\x1b[m\x1b[3;10H\x1b(0lqk\x1b(B\x1b[K\x1b[25;80HZ\x1b[?25h";

TEST(TerminalEmulator, AStreamReadInPiecesShowsWhatTheWholeShows) {
  const TerminalEmulator::Traits traits{.bce = true};
  TerminalEmulator whole(80, 25, traits);
  whole.feed(kFrame);
  ASSERT_EQ(whole.errors, std::vector<std::string>{});
  EXPECT_EQ(whole.text(0, 0, 13), "╔══════════╗ ");
  EXPECT_EQ(whole.text(1, 0, 8), "A¢🙂   B ");
  EXPECT_EQ(whole.text(2, 9, 4), "┌─┐ ");
  EXPECT_EQ(whole.at(1, 0).look, (Look{12, 4, true, true}));
  EXPECT_EQ(whole.at(1, 7).look.bg, 4) << "erased with the background";
  EXPECT_EQ(whole.at(24, 79).ch, U'Z');
  EXPECT_TRUE(whole.metaMode());
  EXPECT_TRUE(whole.cursorVisible);

  // Cut after every byte, and into pieces of three: each sequence and glyph goes on in the
  // next piece.
  for (std::size_t piece : {std::size_t{1}, std::size_t{3}}) {
    TerminalEmulator parts(80, 25, traits);
    for (std::size_t at = 0; at < kFrame.size(); at += piece)
      parts.feedPart(kFrame.substr(at, piece));
    EXPECT_EQ(parts.errors, std::vector<std::string>{}) << "pieces of " << piece;
    for (int row = 0; row < 25; ++row)
      for (int column = 0; column < 80; ++column)
        ASSERT_EQ(parts.at(row, column), whole.at(row, column))
            << "pieces of " << piece << ", row " << row << " column " << column;
    EXPECT_EQ(parts.row, whole.row);
    EXPECT_EQ(parts.column, whole.column);
  }
}

TEST(TerminalEmulator, WhatTheRendererMustNotSendIsAnError) {
  const struct {
    std::string_view bytes, error;
  } cases[] = {
      {"\x1b[25;80HAB", "relied on automatic wrapping"},
      {"\x1b[25;1H\n", "line feed scrolls"},
      {"\x1b[1;81H", "cursor moved off the terminal"},
      {"\x1b[1;20r", "scroll region not the whole screen"},
      {"\x1b[?1049h", "unknown private mode 1049h"},
      {"a\tb", "raw control byte 9"},
      {"\x1b[2", "cut-off sequence"},
      {"\xe2\x95", "cut-off sequence"},
      // Known to terminals, applied, and still never the renderer's.
      {"\x1b[3;4f", "unexpected sequence f"},
      {"\x1b[38;5;200mx", "unexpected SGR 38"},
  };
  for (const auto& c : cases) {
    TerminalEmulator term(80, 25);
    term.feed(c.bytes);
    EXPECT_EQ(term.errors, std::vector<std::string>{std::string(c.error)}) << c.error;
  }
  TerminalEmulator term(80, 25);
  term.feed("\x1b[3;4f\x1b[38;5;200mx");
  EXPECT_EQ(term.at(2, 3).ch, U'x') << "applied all the same";
  EXPECT_EQ(term.at(2, 3).look.fg, 200);
}

}  // namespace
